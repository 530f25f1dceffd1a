#pragma once

#include <QWidget>

class QWebEngineView;

namespace app {

// The main window: login row, aiming panel and the game view. It only builds the
// controls (each named by its design name as object name) and reports window-level events; the
// handlers are wired by the program through platform::QtUi.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize kOuterSize{1010, 730};

    explicit MainWindow(QWidget* parent = nullptr);
    QWebEngineView* gameView() const { return gameView_; }

signals:
    void closing();  // the user closed the window; it is about to go

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWebEngineView* gameView_ = nullptr;
};

}  // namespace app
