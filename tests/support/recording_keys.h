#pragma once

#include <QString>
#include <QStringList>

#include "ui/key_sender.h"

namespace testing_support {

// The tests' key sender: notes each SPACE down ("down") and up ("up") in a log that
// the test's other recorders may share, so the order of the keys against focus
// changes, waits and the test's own events shows in one list. With `forward`, each
// key also goes on to that sender (a real one, where the page must see it).
class RecordingKeys : public ui::KeySender {
public:
    explicit RecordingKeys(QStringList& log, ui::KeySender* forward = nullptr)
        : log_(log), forward_(forward) {}

    void spaceDown() override {
        log_ << QStringLiteral("down");
        if (forward_ != nullptr) {
            forward_->spaceDown();
        }
    }

    void spaceUp() override {
        log_ << QStringLiteral("up");
        if (forward_ != nullptr) {
            forward_->spaceUp();
        }
    }

private:
    QStringList& log_;
    ui::KeySender* forward_;
};

}  // namespace testing_support
