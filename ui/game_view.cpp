/*
 * Builds the engine's standard context menu on a right-click, cuts it down to an allowed list,
 * then tidies the separators and opens it.
 */
#include "ui/game_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QWebEnginePage>

namespace ui {

namespace {

// Only membership counts here; the order shown is the standard menu's.
constexpr QWebEnginePage::WebAction kOffered[] = {
    QWebEnginePage::Undo,
    QWebEnginePage::Redo,
    QWebEnginePage::Cut,
    QWebEnginePage::Copy,
    QWebEnginePage::Paste,
    QWebEnginePage::PasteAndMatchStyle,
    QWebEnginePage::SelectAll,
    QWebEnginePage::Unselect,
    QWebEnginePage::CopyLinkToClipboard,
    QWebEnginePage::CopyImageToClipboard,
    QWebEnginePage::CopyImageUrlToClipboard,
    QWebEnginePage::CopyMediaUrlToClipboard,
};

}  // namespace

void GameView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    QList<QAction*> offered;
    for (const QWebEnginePage::WebAction a : kOffered) {
        // The standard menu holds the page's own action objects, so comparing pointers is enough
        // to recognise them.
        offered << page()->action(a);
    }
    bool any = false;
    for (QAction* action : menu->actions()) {
        const bool keep = offered.contains(action);
        if (!keep && !action->isSeparator()) {
            menu->removeAction(action);
        }
        any = any || keep;
    }
    if (!any) {
        delete menu;
        event->accept();
        return;
    }
    // Separators left at an edge or next to each other go.
    const QList<QAction*> left = menu->actions();
    // The last action kept. With separator, Copy, separator left, the first goes in the loop as
    // nothing precedes it, the last after the loop.
    QAction* previous = nullptr;
    for (QAction* action : left) {
        if (action->isSeparator() && (!previous || previous->isSeparator())) {
            menu->removeAction(action);
        } else {
            previous = action;
        }
    }
    if (previous && previous->isSeparator()) {
        menu->removeAction(previous);
    }
    // popup() returns at once, so the menu must free itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace ui
