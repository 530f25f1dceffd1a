#pragma once

#include <QDialog>

#include <functional>

#include "app/settings_values.h"
#include "ui/qt_ui.h"

class QLabel;

namespace app {

// Which fields this run cannot change: the command line gave their value.
struct SettingsLocks {
    bool startPage = false;
    bool accountHost = false;
    bool portalHost = false;
};

// What the settings window offers besides the values.
struct SettingsOffer {
    SettingsLocks locks;
    bool keyringAvailable = true;  // else forgetting cannot reach the keyring
    bool gameDataKept = true;      // else there is no stored game data to clear
};

// What applying said, for the window to show.
struct SettingsApplied {
    QString scanKeyNote;  // e.g. the key could not be taken system-wide; empty: none
    QString problem;      // the settings file could not be written; empty: none
};

// The settings (设置): the scan key, the addresses, the game view's drawing and
// stored data, the remembered accounts. Modal, with OK, Cancel and Apply; Escape
// cancels. A field whose value is refused says why beside it, and nothing is
// applied until every field is sound. Whoever opens it deletes it once it closed.
class SettingsWindow : public QDialog {
    Q_OBJECT
public:
    // Applies the values the window shows (`after`) over those it last applied
    // (`before`); `clearGameData`: the user asked to clear the game's stored data.
    using Apply = std::function<SettingsApplied(const SettingsValues& before,
                                                const SettingsValues& after, bool clearGameData)>;

    SettingsWindow(SettingsValues current, const SettingsOffer& offer, Apply apply, QWidget* owner);

    // Marks the wind area on the game view, starting from the one shown; nothing:
    // the user left it as it was. Without a marker the button is off.
    using MarkArea =
        std::function<std::optional<QRect>(const std::optional<QRect>& current, QWidget* window)>;
    void setAreaMarker(MarkArea marker);

    // Its fields, notes and buttons, by role.
    const ui::ControlWidgets& controls() const { return controls_; }

    // Checks every field and applies when all are sound. False: a field is marked.
    bool applyChanges();

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The values the fields hold now; nullopt when a field is refused (marked).
    std::optional<SettingsValues> shownValues();
    void showAccounts();
    void showWindArea();
    void setNote(ui::Control note, const QString& text, bool refused);

    SettingsValues applied_;   // as last applied
    QList<Account> accounts_;  // as the list shows them
    SettingsOffer offer_;
    Apply apply_;
    bool clearGameData_ = false;
    bool keyRefused_ = false;        // the key field shows why its key is refused
    std::optional<QRect> windArea_;  // as the window shows it
    MarkArea marker_;
    ui::ControlWidgets controls_;
};

}  // namespace app
