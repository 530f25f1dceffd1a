#pragma once

#include <QDialog>

#include "ui/qt_ui.h"

namespace app {

// The usage text: lines joined by CR LF, no break after the last line. Its lines
// name the scan key as `scanKey` (F3 unless the player chose another).
QString helpText(const QString& scanKey = QStringLiteral("F3"));

// Modal help with a read-only text, a "我知道了" button and one that opens the
// settings; Esc and the title bar's close button close it too. Whoever opens it deletes it once it
// closed.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kOuterSize{502, 332};
    // The text and the button whole, whatever frame the window manager draws.
    static constexpr QSize kMinimumClient{490, 295};
    // exec()'s result when the user asked for the settings.
    static constexpr int kSettingsAsked = 2;

    explicit HelpWindow(QWidget* owner, const QString& scanKey = QStringLiteral("F3"));

    // Its text and button, by role.
    const ui::ControlWidgets& controls() const { return controls_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ui::ControlWidgets controls_;
};

}  // namespace app
