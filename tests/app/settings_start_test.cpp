// The program started as a user starts it, with its settings file in a temporary
// XDG_CONFIG_HOME: the start page comes from the file unless the command line names
// another, and a bad value in the file is reported on stderr while the program
// still starts and ends normally.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "app/settings_file.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;

// Answers every GET on loopback with a small page and keeps the paths asked for.
class PageServer {
public:
    PageServer() {
        // Port 0 lets the system pick a free port, so parallel runs don't collide; url() reads the
        // chosen one back.
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Several connections may be waiting by the time this runs, so take them until none is
            // left.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    const QByteArray head = socket->readAll();
                    // The request line "GET /from-file HTTP/1.1" splits into three words, and the
                    // second is the path. A line without a space records nothing but is still
                    // answered.
                    const QList<QByteArray> words = head.left(head.indexOf('\r')).split(' ');
                    if (words.size() >= 2) {
                        paths << words[1];
                    }
                    const QByteArray page = "<html><body>start</body></html>";
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                        "Connection: close\r\nContent-Length: " +
                        QByteArray::number(page.size()) + "\r\n\r\n" + page);
                    // Closes only after the pending reply has been written out.
                    socket->disconnectFromHost();
                });
                // Frees each socket once its connection ends instead of keeping it until the
                // server goes; deferred, because the socket is still emitting this signal.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const char* path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    // In order of arrival. It grows only while this thread handles events, since the server's
    // slots run here and not in the started program.
    QList<QByteArray> paths;

private:
    QTcpServer server_;
};

struct StartCase {
    const char* name;
    const char* commandLinePath;  // nullptr: no --start-page
    const char* expectedPath;
};

class SettingsAtStart : public ::testing::TestWithParam<StartCase> {
protected:
    // A failed ASSERT leaves the test body early with the program still running; this ends it so
    // that it doesn't outlive the test.
    void TearDown() override {
        if (aid.state() != QProcess::NotRunning) {
            aid.kill();
            aid.waitForFinished(5000);
        }
    }
    QProcess aid;
};

TEST_P(SettingsAtStart, FileAndCommandLineChooseTheStartPage) {
    const StartCase& c = GetParam();
    PageServer pages;
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Built from the same directory that the program gets as XDG_CONFIG_HOME below, so both sides
    // mean the same file.
    const QString file = app::settingsFilePath(config.path(), QString());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    {
        // The inner scope closes the file, which flushes it to disk before the program starts and
        // reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The space makes the host the bad value; the start page beside it is valid and must still
        // take effect.
        f.write("[portal]\nstart-page=" + pages.url("/from-file").toUtf8() +
                "\naccount-host=bad host\n");
    }

    // Starts from the inherited environment, so the program keeps what it needs to run, such as
    // the display; only the settings directory differs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    aid.setProcessEnvironment(env);
    QStringList args;
    if (c.commandLinePath) {
        args << QStringLiteral("--start-page") << pages.url(c.commandLinePath);
    }
    aid.start(QStringLiteral(MORVATH_AID_EXE), args);
    ASSERT_TRUE(aid.waitForStarted(10000));

    // Looks for the path anywhere in the list, so other requests from the web view do no harm.
    ASSERT_TRUE(waitFor([&] { return pages.paths.contains(c.expectedPath); }, 30000))
        << "pages asked for: " << QByteArray(pages.paths.join(' ')).toStdString();
    unsigned long window = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            const auto shown = testing_support::xMappedWindowsOfProcess(aid.processId());
            window = shown.isEmpty() ? 0 : shown.first();
            return window != 0;
        },
        30000));
    // The losing address must not have been asked for: with "/from-command-line" given, that is
    // "/from-file", and the other way round without it.
    EXPECT_FALSE(pages.paths.contains(c.commandLinePath ? "/from-file" : "/from-command-line"));
    const QByteArray err = aid.readAllStandardError();
    EXPECT_TRUE(err.contains("[portal] account-host") && err.contains("bad host"))
        << err.toStdString();

    // The overlay starts hidden: the one shown window is the main one.
    testing_support::xCloseWindow(window);
    ASSERT_TRUE(aid.waitForFinished(15000));
    EXPECT_EQ(aid.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aid.exitCode(), 0);
}

// The last argument turns each case's name into the test's suffix, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, SettingsAtStart,
                         ::testing::Values(StartCase{"FromTheFile", nullptr, "/from-file"},
                                           StartCase{"CommandLineWins", "/from-command-line",
                                                     "/from-command-line"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
