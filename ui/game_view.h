#pragma once

#include <QWebEngineView>

namespace ui {

// The web view of the game. Its right-click menu offers only what works on a page
// the program shows: the edit actions (undo, cut, copy, paste, select all) and
// copying a link or an image. Saving the page, showing its source, opening links
// in other windows and the navigation actions are left out, and a menu with
// nothing left does not open.
class GameView : public QWebEngineView {
    Q_OBJECT
public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace ui
