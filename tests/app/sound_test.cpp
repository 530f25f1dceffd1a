// The game's sound reaches the desktop's sound server once the user has clicked in
// the page: WebAudio and an <audio> element each play a tone, and samples other than
// silence arrive at the sound server's null sink (run under with_sound.sh).
#include <gtest/gtest.h>

#include <QProcess>
#include <QUrl>
#include <QWebEngineView>

#include <cstring>

#include "support/program_fixture.h"
#include "support/wait.h"
#include "support/x_input.h"

namespace {

using testing_support::waitFor;

// A click anywhere in the page starts its tone: WebAudio's oscillator, or an
// <audio> element playing a WAV tone the page makes itself.
constexpr char kPage[] = R"(data:text/html,<html><body style="margin:0;height:100vh">
<script>
const kind = 'KIND';
window.playing = false;
function wavTone() {
  const rate = 8000, n = rate * 4, data = new DataView(new ArrayBuffer(44 + n * 2));
  const text = (at, s) => [...s].forEach((c, i) => data.setUint8(at + i, c.charCodeAt(0)));
  text(0, 'RIFF'); data.setUint32(4, 36 + n * 2, true); text(8, 'WAVEfmt ');
  data.setUint32(16, 16, true); data.setUint16(20, 1, true); data.setUint16(22, 1, true);
  data.setUint32(24, rate, true); data.setUint32(28, rate * 2, true);
  data.setUint16(32, 2, true); data.setUint16(34, 16, true);
  text(36, 'data'); data.setUint32(40, n * 2, true);
  for (let i = 0; i < n; i++) data.setInt16(44 + i * 2, 12000 * Math.sin(i * 2 * Math.PI * 440 / rate), true);
  return URL.createObjectURL(new Blob([data], {type: 'audio/wav'}));
}
addEventListener('click', async () => {
  if (kind === 'webaudio') {
    const context = new AudioContext();
    const tone = context.createOscillator();
    tone.connect(context.destination);
    tone.start();
    await context.resume();
  } else {
    const audio = new Audio(wavTone());
    audio.loop = true;
    await audio.play();
  }
  window.playing = true;
});
</script></body></html>)";

// Records the null sink's monitor and tells whether anything but silence came.
class SinkRecorder {
public:
    SinkRecorder() {
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=game.monitor"), QStringLiteral("--raw"),
                         QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                         QStringLiteral("--rate=8000"), QStringLiteral("--latency-msec=20")});
    }
    ~SinkRecorder() {
        recorder_.kill();
        recorder_.waitForFinished(5000);
    }
    bool started() { return recorder_.waitForStarted(10000); }
    // Reads what has arrived; true once a sample well above silence was among it.
    bool heardSound() {
        const QByteArray bytes = recorder_.readAllStandardOutput();
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            qint16 sample = 0;
            std::memcpy(&sample, bytes.constData() + i, 2);
            if (std::abs(int(sample)) > 1000) {
                heard_ = true;
            }
        }
        return heard_;
    }

private:
    QProcess recorder_;
    bool heard_ = false;
};

class Sound : public app_testing::ProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Sound, PlaysIntoTheSoundServerAfterAClick) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("PULSE_SERVER")) << "run under with_sound.sh";
    ASSERT_NO_FATAL_FAILURE(
        startOnPage(QUrl(QString::fromLatin1(kPage).replace(QStringLiteral("KIND"), GetParam()))));
    SinkRecorder sink;
    ASSERT_TRUE(sink.started());

    QWebEngineView* view = main->gameView();
    const QPoint inPage = view->mapToGlobal(view->rect().center());
    testing_support::xClick(inPage.x(), inPage.y());
    ASSERT_TRUE(pageValue(QStringLiteral("window.playing || null"))) << "the page did not play";
    EXPECT_TRUE(waitFor([&] { return sink.heardSound(); }, 20000))
        << "no sound arrived at the sound server";
}

INSTANTIATE_TEST_SUITE_P(Table, Sound, ::testing::Values("webaudio", "audio"));

}  // namespace
