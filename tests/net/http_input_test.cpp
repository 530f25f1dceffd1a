// While the client blocks in a request, the window keeps painting and the user's
// real X input (typed keys, a click) is dropped: it does not arrive during the
// request, nor after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

#include "net/http_client.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;
using testing_support::xType;

class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

class HttpInput : public testing::Test {
protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        edit = new QLineEdit;
        button = new QPushButton(QStringLiteral("go"));
        button->setFocusPolicy(Qt::NoFocus);  // typed keys keep going to the edit
        canvas = new PaintCounter;
        canvas->setMinimumSize(100, 50);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(canvas);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.move(100, 100);
        window.show();
        window.activateWindow();
        edit->setFocus();
        ASSERT_TRUE(waitFor([this] { return window.isActiveWindow() && edit->hasFocus(); }, 5000));

        // The same input reaches the window when nothing blocks, so the test can fail.
        xType("ok");
        clickButton();
        ASSERT_TRUE(waitFor([this] { return edit->text() == "ok" && clicks == 1; }, 5000))
            << "typed: " << edit->text().toStdString() << ", clicks: " << clicks;
        edit->clear();
        clicks = 0;
    }

    void clickButton() {
        const QPoint p = button->mapToGlobal(button->rect().center());
        testing_support::xClick(p.x(), p.y());
    }

    QWidget window;
    QLineEdit* edit = nullptr;
    QPushButton* button = nullptr;
    PaintCounter* canvas = nullptr;
    int clicks = 0;
};

// Notes the key and button releases that reach the program, ahead of whatever
// filter was installed before it.
class InputSeen : public QObject {
public:
    bool keyUp = false;
    bool buttonUp = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_C) {
            keyUp = true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            buttonUp = true;
        }
        return false;
    }
};

TEST_F(HttpInput, InputDuringABlockingRequestIsDroppedAndPaintingGoesOn) {
    QTcpServer silent;  // accepts, never answers, and hangs up when the test says
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    net::HttpClientOptions options;
    options.transferTimeoutMs = 60000;  // only ends the request if the test fails
    net::HttpClient http(options);

    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, canvas, qOverload<>(&QWidget::update));
    repaint.start(50);
    // Once the request is under way: type, click, and wait until the input has
    // reached the program and the window has painted again; then the server
    // hangs up, which ends the request.
    QTcpSocket* peer = nullptr;
    InputSeen seen;
    bool inputSent = false;
    int paintsAtInput = -1;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        peer = silent.nextPendingConnection();
        qApp->installEventFilter(&seen);
        xType("abc");
        clickButton();
        inputSent = true;
        paintsAtInput = canvas->paints;
    });
    bool paintedDuringRequest = false;
    QTimer hangUp;
    hangUp.setInterval(10);
    QObject::connect(&hangUp, &QTimer::timeout, [&] {
        if (inputSent && seen.keyUp && seen.buttonUp && canvas->paints > paintsAtInput) {
            paintedDuringRequest = true;
            hangUp.stop();
            peer->abort();
        }
    });
    hangUp.start();

    const QByteArray body =
        http.fetchPage("http://127.0.0.1:" + QByteArray::number(silent.serverPort()) + "/");
    qApp->removeEventFilter(&seen);

    EXPECT_TRUE(inputSent);
    EXPECT_TRUE(body.isEmpty());
    EXPECT_TRUE(paintedDuringRequest) << "the input or a paint did not come during the request";
    EXPECT_EQ(edit->text().toStdString(), "");
    EXPECT_EQ(clicks, 0);
    // Input after the request is delivered again. The server hands events on in
    // order, so once this key has arrived, whatever was held back during the
    // request would have arrived before it.
    xType("z");
    EXPECT_TRUE(waitFor([this] { return !edit->text().isEmpty(); }, 5000));
    EXPECT_EQ(edit->text().toStdString(), "z");
    EXPECT_EQ(clicks, 0);
}

}  // namespace
