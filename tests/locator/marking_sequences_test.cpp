// Sequences of presses on the overlay: after each press, the aim state and every
// write the marking made through the window interface, in order.
#include <gtest/gtest.h>

#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

#include "aiming/results.h"
#include "locator/markers.h"
#include "locator/marking.h"
#include "solver/numbers.h"
#include "solver/shot_solver.h"
#include "support/recording_ui.h"
#include "ui/shot_controls.h"

namespace {

using solver::AimState;
using ui::Control;

enum class Button { Left, Right };
// Frame-width or position mode is set on the radio button before the press; Keep
// leaves it as the previous press left it.
enum class Mode { Frame, Position, Keep };

// Stands for the eight result-label writes of a refresh with the state after the
// press; expanded by running the solver on a second double.
const char* const kRefresh = "<refresh>";
// Results emptied and the frame width label saying the player is missing.
const char* const kNoPlayer = "<no player>";

struct Step {
    Button button;
    Mode mode;
    int x;
    int y;
    AimState after;
    std::vector<std::string> log;
};

struct Sequence {
    std::string name;
    AimState start;
    QString wind;
    std::vector<Step> steps;
};

void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

// AimState fields in order: frameWidth, frameLeftX, playerX, playerY, targetX, targetY, distance.
// The wind is the sequence's own.
AimState aim(int frameWidth, int frameLeftX, int playerX, int playerY, int targetX, int targetY,
             int distance) {
    return AimState{frameWidth, frameLeftX, playerX, playerY, targetX, targetY, distance, 0.0};
}

std::string describe(const AimState& a) {
    return "frameWidth " + std::to_string(a.frameWidth) + ", frameLeftX " +
           std::to_string(a.frameLeftX) + ", player " + std::to_string(a.playerX) + "," +
           std::to_string(a.playerY) + ", target " + std::to_string(a.targetX) + "," +
           std::to_string(a.targetY) + ", distance " + std::to_string(a.distance);
}

QStringList refreshWrites(AimState a, const QString& wind) {
    testing_support::RecordingUi reference;
    a.wind = solver::textToNumber(wind);
    aiming::refreshShotResults(a, reference);
    return reference.log;
}

QStringList expectedLog(const Step& step, const QString& wind) {
    QStringList out;
    for (const std::string& line : step.log) {
        if (line == kRefresh) {
            out << refreshWrites(step.after, wind);
        } else if (line == kNoPlayer) {
            for (const Control label : ui::kShotResultLabels) {
                out << QStringLiteral("text %1=").arg(ui::roleName(label));
            }
            out << QStringLiteral("text FrameWidthLabel=框距:%1 未找到我方")
                       .arg(step.after.frameWidth);
        } else {
            out << QString::fromStdString(line);
        }
    }
    return out;
}

const char* const kFocus = "focus GameView";
const char* const kToPositionMode[] = {"checked FrameWidthMode=0", "checked PositionMode=1",
                                       "clear after 500", kFocus};

// A right press in frame-width mode; with player and target marked, the results
// follow the new width.
enum class Aimed { No, Yes };
std::vector<std::string> frameRightLog(const std::string& edge, const std::string& label,
                                       Aimed aimed = Aimed::No) {
    std::vector<std::string> log = {edge, "text FrameWidthLabel=框宽:" + label};
    if (aimed == Aimed::Yes) {
        log.push_back(kRefresh);
    }
    log.insert(log.end(), std::begin(kToPositionMode), std::end(kToPositionMode));
    return log;
}

const std::vector<Sequence>& sequences() {
    static const std::vector<Sequence> all = {
        {"HandMeasurementThenPlayerAndTarget",
         aim(0, 0, 0, 0, 0, 0, 0),
         "0",
         {
             {Button::Left,
              Mode::Frame,
              100,
              40,
              aim(0, 100, 0, 0, 0, 0, 0),
              {"clear", "draw edge@97,35"}},
             {Button::Right, Mode::Keep, 160, 42, aim(60, 100, 0, 0, 0, 0, 0),
              frameRightLog("draw edge@157,37", "60")},
             // The mode is now position mode: this left press marks the player.
             // No target yet: its ring goes to the corner and nothing is refreshed.
             {Button::Left,
              Mode::Keep,
              50,
              60,
              aim(60, 100, 50, 60, 0, 0, 0),
              {"clear", "draw player@44,54", "draw target@-6,-6", kFocus}},
             {Button::Right,
              Mode::Keep,
              200,
              70,
              aim(60, 100, 50, 60, 200, 70, 150),
              {"clear", "draw target@194,64", "draw player@44,54", kRefresh, kFocus}},
             {Button::Left,
              Mode::Keep,
              280,
              61,
              aim(60, 100, 280, 61, 200, 70, 80),
              {"clear", "draw player@274,55", "draw target@194,64", kRefresh, kFocus}},
         }},
        {"TargetBeforeAnyPlayer",
         aim(45, 0, 0, 0, 0, 0, 0),
         "1.5",
         {
             {Button::Right,
              Mode::Position,
              130,
              20,
              aim(45, 0, 0, 0, 130, 20, 130),
              {"clear", "draw target@124,14", "draw player@-6,-6", kNoPlayer, kFocus}},
             {Button::Right,
              Mode::Position,
              90,
              25,
              aim(45, 0, 0, 0, 90, 25, 90),
              {"clear", "draw target@84,19", "draw player@-6,-6", kNoPlayer, kFocus}},
             // Marking the player completes the aim; the note goes.
             {Button::Left,
              Mode::Position,
              40,
              22,
              aim(45, 0, 40, 22, 90, 25, 50),
              {"clear", "draw player@34,16", "draw target@84,19", kRefresh,
               "text FrameWidthLabel=框距:45", kFocus}},
         }},
        {"FrameEdgesInEitherOrderAndWithoutLeftEdge",
         aim(77, 0, 10, 11, 12, 13, 2),
         "0",
         {
             // No left edge marked: the width is measured from column 0.
             {Button::Right, Mode::Frame, 37, 8, aim(37, 0, 10, 11, 12, 13, 2),
              frameRightLog("draw edge@34,3", "37", Aimed::Yes)},
             {Button::Left,
              Mode::Frame,
              200,
              5,
              aim(37, 200, 10, 11, 12, 13, 2),
              {"clear", "draw edge@197,0"}},
             {Button::Right, Mode::Frame, 150, 5, aim(50, 200, 10, 11, 12, 13, 2),
              frameRightLog("draw edge@147,0", "50", Aimed::Yes)},
             // The left edge stays stored for later right presses.
             {Button::Right, Mode::Frame, 200, 0, aim(0, 200, 10, 11, 12, 13, 2),
              frameRightLog("draw edge@197,-5", "0", Aimed::Yes)},
             {Button::Right, Mode::Frame, 260, 119, aim(60, 200, 10, 11, 12, 13, 2),
              frameRightLog("draw edge@257,114", "60", Aimed::Yes)},
         }},
        {"TargetInColumnZeroCountsAsNone",
         aim(50, 0, 40, 30, 0, 0, 0),
         "-2",
         {
             {Button::Right,
              Mode::Position,
              0,
              50,
              aim(50, 0, 40, 30, 0, 50, 40),
              {"clear", "draw target@-6,44", "draw player@34,24", kRefresh, kFocus}},
             // The distance keeps its last value and the results are not refreshed.
             {Button::Left,
              Mode::Position,
              70,
              10,
              aim(50, 0, 70, 10, 0, 50, 40),
              {"clear", "draw player@64,4", "draw target@-6,44", kFocus}},
         }},
        {"PositionsOffTheCanvasAreTakenAsTheyAre",
         aim(50, 0, 0, 0, 0, 0, 0),
         "0",
         {
             {Button::Left,
              Mode::Position,
              -20,
              -3,
              aim(50, 0, -20, -3, 0, 0, 0),
              {"clear", "draw player@-26,-9", "draw target@-6,-6", kFocus}},
             {Button::Right,
              Mode::Position,
              -50,
              400,
              aim(50, 0, -20, -3, -50, 400, 30),
              {"clear", "draw target@-56,394", "draw player@-26,-9", kRefresh, kFocus}},
             {Button::Left,
              Mode::Frame,
              -7,
              2,
              aim(50, -7, -20, -3, -50, 400, 30),
              {"clear", "draw edge@-10,-3"}},
             {Button::Right, Mode::Keep, -1, 2, aim(6, -7, -20, -3, -50, 400, 30),
              frameRightLog("draw edge@-4,-3", "6", Aimed::Yes)},
         }},
    };
    return all;
}

class MarkingSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(MarkingSequence, EachPressWritesStateAndWindowInOrder) {
    const Sequence& seq = GetParam();
    testing_support::RecordingUi ui;
    ui.pictureNames[locator::edgeMarker()] = QStringLiteral("edge");
    ui.pictureNames[locator::playerMarker()] = QStringLiteral("player");
    ui.pictureNames[locator::targetMarker()] = QStringLiteral("target");
    ui.texts[Control::WindBox] = seq.wind;
    ui.checked[Control::PositionMode] = true;
    AimState state = seq.start;
    // As the wind box's handler left it when the box got this text.
    state.wind = solver::textToNumber(seq.wind);

    for (std::size_t i = 0; i < seq.steps.size(); ++i) {
        const Step& step = seq.steps[i];
        SCOPED_TRACE("press " + std::to_string(i + 1));
        if (step.mode != Mode::Keep) {
            ui.checked[Control::FrameWidthMode] = step.mode == Mode::Frame;
            ui.checked[Control::PositionMode] = step.mode == Mode::Position;
        }
        ui.log.clear();
        if (step.button == Button::Left) {
            locator::overlayLeftClick(state, ui, step.x, step.y);
        } else {
            locator::overlayRightClick(state, ui, step.x, step.y);
        }
        EXPECT_EQ(describe(state), describe(step.after));
        EXPECT_EQ(ui.log.join('\n').toStdString(),
                  expectedLog(step, seq.wind).join('\n').toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, MarkingSequence, ::testing::ValuesIn(sequences()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
