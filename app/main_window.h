#pragma once

#include <QRect>
#include <QWidget>

#include "app/settings_file.h"
#include "ui/qt_ui.h"

class QLabel;
class QWebEngineProfile;
class QWebEngineView;

namespace net {
class UntrustedPage;
}

namespace app {

// The login button's caption; while a login runs it says 取消.
inline constexpr char kLoginButtonText[] = "登陆";

// The main window: login row, aiming panel and the game view. It only builds the
// controls (each also named by its design name as object name) and reports
// window-level events; the program hands its controls to ui::QtUi, which
// wires the handlers.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // The outer size under a common frame, to centre the window before its frame
    // is known.
    static constexpr QSize kOuterSize{1010, 730};
    // The game view's place. The client area is exactly the panel and the view,
    // whatever the frame: the window manager's frame adds to it (the outer size
    // follows the frame), and no frame leaves an empty band beside the view.
    static constexpr QRect kGameViewGeometry{QPoint(0, 90), kGameViewSize};
    static constexpr QSize kClientSize{kGameViewGeometry.right() + 1,
                                       kGameViewGeometry.bottom() + 1};

    // `openGlWindow`: the window is drawn through OpenGL (a Qt Quick backend the
    // user chose), not in software.
    explicit MainWindow(bool openGlWindow = false, QWidget* parent = nullptr);
    // The game view, hidden and without a page until startGameView(): the web
    // engine's first start takes longer than everything else in the window, so
    // it comes after the window is on the screen.
    QWebEngineView* gameView() const { return gameView_; }
    // Gives the game view its page, of `profile`, which starts the web engine, and
    // shows it. Once only; later calls return the same page. The profile outlives
    // the window.
    net::UntrustedPage* startGameView(QWebEngineProfile* profile);
    // A note that stays over the top of the game view until hideGameViewNote: for a
    // view that shows nothing, where a passing note would go unseen. Plain text.
    void showGameViewNote(const QString& text);
    void hideGameViewNote();
    bool gameViewNoteShown() const;
    QString gameViewNote() const;
    // Every control's widget, the game view included.
    const ui::ControlWidgets& controls() const { return controls_; }

signals:
    void closing();        // the user closed the window; it is about to go
    void firstPainted();   // the window's content is on the screen for the first time
    void settingsAsked();  // Ctrl+, in the window: the user wants the settings

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ui::ControlWidgets controls_;
    QWebEngineView* gameView_ = nullptr;
    net::UntrustedPage* gamePage_ = nullptr;
    QLabel* viewNote_ = nullptr;
    bool painted_ = false;
};

}  // namespace app
