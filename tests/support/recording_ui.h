#pragma once

#include <QMap>
#include <QStringList>

#include <functional>
#include <map>

#include "solver/shot_solver.h"
#include "ui/shot_controls.h"
#include "ui/ui.h"

namespace testing_support {

// A Ui double that keeps every property in memory and records every write in
// order, so tests can check what a handler wrote and in which order. Edit-box
// writes and MainWindow moves run the hooks that tests register, as the real
// windows run their handlers.
class RecordingUi : public ui::Ui {
public:
    using Control = ui::Control;
    using Window = ui::Window;

    // One line per write or operation, controls by role, e.g.
    // "text HighThrowAngleLabel=75", "focus GameView",
    // "clear", "draw edge@3,5".
    QStringList log;

    std::map<Control, QString> texts;
    std::map<Control, bool> checked;
    std::map<Control, int> indexes;
    std::map<Control, QList<int>> itemValues;
    std::map<Control, int> sliders;
    std::map<Control, bool> enabled;
    std::map<Control, QString> toolTips;
    std::map<Control, QStringList> suggestions;
    std::map<Control, QString> chosen;
    std::map<Window, QString> captions;
    std::map<Window, QRect> frames;
    std::map<Window, bool> visible;
    std::map<Control, std::function<void()>> onContentChanged;
    std::function<void()> onMainMoved;
    std::function<void()> onPump;
    // Names given to pictures in the log; unknown pictures log as "picture".
    QMap<QByteArray, QString> pictureNames;
    Control focus = Control::ServerGroupCaption;
    QString address;  // the saved page shown, with its bytes and origin
    QByteArray shownHtml;
    QUrl shownOrigin;
    int pumps = 0;

    QString text(Control c) const override { return get(texts, c, QString()); }
    void setText(Control c, const QString& t) override {
        texts[c] = t;
        log << QStringLiteral("text %1=%2").arg(ui::roleName(c), t);
        if (auto it = onContentChanged.find(c); it != onContentChanged.end() && it->second) {
            it->second();
        }
    }
    bool isChecked(Control c) const override { return get(checked, c, false); }
    void setChecked(Control c, bool v) override {
        checked[c] = v;
        log << QStringLiteral("checked %1=%2").arg(ui::roleName(c)).arg(v);
    }
    int currentIndex(Control c) const override { return get(indexes, c, -1); }
    void setCurrentIndex(Control c, int i) override {
        indexes[c] = i;
        log << QStringLiteral("index %1=%2").arg(ui::roleName(c)).arg(i);
    }
    int itemValue(Control c, int i) const override {
        const QList<int> values = get(itemValues, c, QList<int>());
        return (i >= 0 && i < values.size()) ? values[i] : -1;
    }
    int sliderPosition(Control c) const override { return get(sliders, c, 0); }
    void setEnabled(Control c, bool on, const QString& tip) override {
        enabled[c] = on;
        toolTips[c] = tip;
        log << QStringLiteral("enabled %1=%2").arg(ui::roleName(c)).arg(on);
    }
    void setSuggestions(Control c, const QStringList& items) override {
        suggestions[c] = items;
        log << QStringLiteral("suggestions %1=%2").arg(ui::roleName(c), items.join(u','));
    }
    QString chosenSuggestion(Control c) const override { return get(chosen, c, QString()); }
    void setFocus(Control c) override {
        focus = c;
        log << QStringLiteral("focus %1").arg(ui::roleName(c));
    }
    void showSavedPage(Control, const QByteArray& html, const QUrl& origin,
                       const QString& savedPath) override {
        address = savedPath;
        shownHtml = html;
        shownOrigin = origin;
        log << QStringLiteral("page %1 from %2").arg(savedPath, origin.toString());
    }
    void setCaption(Window w, const QString& t) override {
        captions[w] = t;
        log << QStringLiteral("caption %1=%2").arg(name(w), t);
    }
    QRect frame(Window w) const override { return get(frames, w, QRect()); }
    // The overlay is a layer of the main window, as in the program: it moves with
    // it, keeps its right edge when its width changes, and ignores writes of its
    // place.
    void setLeft(Window w, int v) override {
        log << QStringLiteral("left %1=%2").arg(name(w)).arg(v);
        if (w != Window::OverlayWindow) {
            moveBy(w, v - frames[w].left(), 0);
        }
    }
    void setTop(Window w, int v) override {
        log << QStringLiteral("top %1=%2").arg(name(w)).arg(v);
        if (w != Window::OverlayWindow) {
            moveBy(w, 0, v - frames[w].top());
        }
    }
    void setWidth(Window w, int v) override {
        QRect& f = frames[w];
        if (w == Window::OverlayWindow) {
            f.setLeft(f.right() + 1 - v);
        } else {
            f.setWidth(v);
        }
        log << QStringLiteral("width %1=%2").arg(name(w)).arg(v);
    }
    bool isVisible(Window w) const override { return get(visible, w, false); }
    void setVisible(Window w, bool v) override {
        visible[w] = v;
        log << QStringLiteral("visible %1=%2").arg(name(w)).arg(v);
    }
    void clearCanvas() override { log << QStringLiteral("clear"); }
    void drawPicture(const QByteArray& gif, int x, int y) override {
        log << QStringLiteral("draw %1@%2,%3")
                   .arg(pictureNames.value(gif, QStringLiteral("picture")))
                   .arg(x)
                   .arg(y);
    }
    void pumpEvents() override {
        ++pumps;
        log << QStringLiteral("pump");
        if (onPump) {
            onPump();
        }
    }
    void clearCanvasAfter(int ms) override { log << QStringLiteral("clear after %1").arg(ms); }
    void messageBox(const QString& t) override { log << QStringLiteral("message %1").arg(t); }
    void showNote(Control c, const QString& t) override {
        log << QStringLiteral("note %1=%2").arg(ui::roleName(c), t);
    }

    // Whether a log line writes one of the result labels.
    static bool writesResult(const QString& line) {
        for (const Control c : ui::kShotResultLabels) {
            if (line.startsWith(QStringLiteral("text %1=").arg(ui::roleName(c)))) {
                return true;
            }
        }
        return false;
    }
    // The log lines that write a result label, in order.
    QStringList resultWrites() const {
        QStringList out;
        for (const QString& l : log) {
            if (writesResult(l)) {
                out << l;
            }
        }
        return out;
    }

    // The log lines that start with `prefix`.
    QStringList entries(const QString& prefix) const {
        QStringList out;
        for (const QString& l : log) {
            if (l.startsWith(prefix)) {
                out << l;
            }
        }
        return out;
    }

private:
    template <typename M, typename K, typename V>
    static V get(const M& m, const K& k, V fallback) {
        const auto it = m.find(k);
        return it == m.end() ? fallback : it->second;
    }
    static QString name(Window w) {
        switch (w) {
            case Window::MainWindow:
                return QStringLiteral("MainWindow");
            case Window::OverlayWindow:
                return QStringLiteral("OverlayWindow");
            case Window::HelpWindow:
                return QStringLiteral("HelpWindow");
            case Window::SettingsWindow:
                break;
        }
        return QStringLiteral("SettingsWindow");
    }
    void moveBy(Window w, int dx, int dy) {
        frames[w].translate(dx, dy);
        if (w == Window::MainWindow) {
            if (frames.count(Window::OverlayWindow)) {
                frames[Window::OverlayWindow].translate(dx, dy);
            }
            if (onMainMoved) {
                onMainMoved();
            }
        }
    }
};

}  // namespace testing_support
