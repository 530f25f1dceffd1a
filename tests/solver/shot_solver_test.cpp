#include "solver/shot_solver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "aiming/results.h"
#include "aiming/wind.h"
#include "solver/fixed_angle_power_table.h"
#include "solver/numbers.h"
#include "support/recording_ui.h"
#include "ui/shot_controls.h"

namespace {

using solver::AimState;
using testing_support::RecordingUi;
using ui::Control;

AimState aimAt(std::int32_t frameWidth, std::int32_t distance) {
    AimState aim;
    aim.frameWidth = frameWidth;
    aim.distance = distance;
    return aim;
}

// The label writes of the log, in order, as "HighThrowAngleLabel=75".
std::vector<std::string> labelWrites(const RecordingUi& ui) {
    std::vector<std::string> out;
    for (const QString& line : ui.resultWrites()) {
        out.push_back(line.mid(5).toStdString());
    }
    return out;
}

// Expected writes in the result table's label order from the eight texts.
std::vector<std::string> inLabelOrder(const std::vector<std::string>& texts) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        out.push_back(ui::roleName(ui::kShotResultLabels.at(i)).toStdString() + "=" + texts[i]);
    }
    return out;
}

// The aim with the wind as the wind box's handler reads `windText`.
AimState withWindText(AimState aim, const char* windText) {
    RecordingUi box;
    box.texts[Control::WindBox] = QString::fromUtf8(windText);
    aim.wind = aiming::readWind(box);
    return aim;
}

struct RefreshCase {
    const char* name;
    std::int32_t frameWidth;
    std::int32_t distance;
    const char* wind;
    // 高, 半, 小, 60, 65, 30, 45, 50
    std::vector<std::string> texts;
};

class RefreshShotResultsTest : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshShotResultsTest, SolvesEveryResult) {
    const RefreshCase& c = GetParam();

    const solver::ShotResults results =
        solver::solveShots(withWindText(aimAt(c.frameWidth, c.distance), c.wind));

    std::vector<std::string> texts;
    for (const double r : results) {
        texts.push_back(solver::numberToText(r).toStdString());
    }
    EXPECT_EQ(texts, c.texts);
}

TEST_P(RefreshShotResultsTest, WritesAllEightLabelsInOrder) {
    const RefreshCase& c = GetParam();
    RecordingUi ui;

    aiming::refreshShotResults(withWindText(aimAt(c.frameWidth, c.distance), c.wind), ui);

    EXPECT_EQ(labelWrites(ui), inLabelOrder(c.texts));
    // Nothing but the result labels is touched; the callers move the focus.
    EXPECT_EQ(static_cast<std::size_t>(ui.log.size()), solver::kShots.size());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RefreshShotResultsTest,
    ::testing::Values(
        RefreshCase{"NoWind", 100, 150, "0", {"75", "60", "30", "71", "70", "60", "58", "61"}},
        RefreshCase{"HeadWind", 100, 150, "-1.5", {"72", "57", "27", "73", "72", "62", "59", "62"}},
        RefreshCase{"TailWind", 100, 150, "0.3", {"76", "61", "31", "71", "70", "60", "57", "60"}},
        // Row 3: 2.5 tenths of the frame rounds up.
        RefreshCase{"RowHalfUp", 100, 25, "0", {"88", "85", "80", "25", "26", "25", "20", "25"}},
        // Row 0 and row 21 are outside the table: base power 0.
        RefreshCase{"RowZero", 100, 4, "0", {"90", "89", "88", "0", "0", "0", "0", "0"}},
        RefreshCase{"RowOne", 100, 5, "0", {"90", "89", "88", "15", "13", "14", "16", "14"}},
        RefreshCase{"RowTwenty", 100, 204, "0", {"70", "49", "8", "83", "85", "72", "68", "73"}},
        RefreshCase{"RowTwentyOne", 100, 205, "0", {"70", "49", "8", "0", "0", "0", "0", "0"}},
        RefreshCase{
            "RowOutsideTailWind", 100, 205, "0.3", {"70", "50", "9", "-0", "-0", "-0", "-0", "-0"}},
        // 32.3 is held as 32.29999923706055: plus 0.2 stays below the half.
        RefreshCase{
            "FloatTableTie", 100, 50, "-0.2", {"85", "80", "70", "36", "37", "32", "30", "33"}},
        // 60.49999998 becomes the float 60.5 before rounding (same for 45.5, 15.5).
        RefreshCase{"FloatAngleTie",
                    100,
                    150,
                    "-7.25000001",
                    {"61", "46", "16", "78", "77", "68", "65", "68"}},
        // The scale 12 / 10 is held as the float 1.2000000476837158, so 3 / scale
        // falls just below 2.5 and the row is 2, not 3.
        RefreshCase{"FloatScaleTie", 12, 3, "0", {"88", "85", "80", "20", "21", "20", "18", "20"}},
        // No frame width yet.
        RefreshCase{
            "NoFrame", 0, 150, "0", {"-1.#INF", "-1.#INF", "-1.#INF", "0", "0", "0", "0", "0"}},
        RefreshCase{"NoFrameNoDistance",
                    0,
                    0,
                    "0",
                    {"-1.#IND", "-1.#IND", "-1.#IND", "0", "0", "0", "0", "0"}},
        RefreshCase{"NoFrameSmallTailWind",
                    0,
                    150,
                    "0.3",
                    {"-1.#INF", "-1.#INF", "-1.#INF", "-0", "-0", "-0", "-0", "-0"}},
        RefreshCase{"NoFrameTailWind",
                    0,
                    150,
                    "1.5",
                    {"-1.#INF", "-1.#INF", "-1.#INF", "-2", "-2", "-2", "-2", "-2"}},
        RefreshCase{"NoFrameHeadWind",
                    0,
                    150,
                    "-1.5",
                    {"-1.#INF", "-1.#INF", "-1.#INF", "2", "2", "2", "2", "2"}},
        // Wind texts that are not plain numbers.
        RefreshCase{"EmptyWind", 100, 150, "", {"75", "60", "30", "71", "70", "60", "58", "61"}},
        RefreshCase{
            "LetterWind", 100, 150, "abc", {"75", "60", "30", "71", "70", "60", "58", "61"}},
        RefreshCase{"FullWidthWind",
                    100,
                    150,
                    "－１．５",
                    {"72", "57", "27", "73", "72", "62", "59", "62"}}),
    [](const ::testing::TestParamInfo<RefreshCase>& info) { return std::string(info.param.name); });

TEST(RefreshShotResults, RewritesAllLabelsEvenWhenNothingChanged) {
    RecordingUi ui;
    const AimState aim = aimAt(100, 150);

    aiming::refreshShotResults(aim, ui);
    aiming::refreshShotResults(aim, ui);

    std::vector<std::string> twice = inLabelOrder({"75", "60", "30", "71", "70", "60", "58", "61"});
    const std::vector<std::string> once = twice;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(labelWrites(ui), twice);
}

// Counts the reads of the wind box.
class CountingWindUi : public RecordingUi {
public:
    QString text(Control c) const override {
        if (c == Control::WindBox) {
            ++reads;
        }
        return RecordingUi::text(c);
    }
    mutable int reads = 0;
};

// The wind comes from the aim alone: the box's text is read when it changes, not
// again for each result.
TEST(RefreshShotResults, TakesTheWindFromTheAimNotTheBox) {
    CountingWindUi ui;
    ui.texts[Control::WindBox] = QStringLiteral("9");
    AimState aim = aimAt(100, 150);
    aim.wind = -1.5;

    aiming::refreshShotResults(aim, ui);

    EXPECT_EQ(ui.reads, 0);
    EXPECT_EQ(labelWrites(ui), inLabelOrder({"72", "57", "27", "73", "72", "62", "59", "62"}));
}

struct RowCase {
    std::int32_t frameWidth;
    std::int32_t distance;
    std::int32_t row;
};

class PowerIndexTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(PowerIndexTest, DistanceInTenthsOfTheFrame) {
    const RowCase& c = GetParam();
    EXPECT_EQ(solver::powerIndex(aimAt(c.frameWidth, c.distance)), c.row)
        << "frameWidth " << c.frameWidth << ", distance " << c.distance;
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Rows, PowerIndexTest,
    ::testing::Values(RowCase{100, 150, 15}, RowCase{100, 25, 3}, RowCase{100, 4, 0},
                      RowCase{100, 5, 1}, RowCase{100, 204, 20}, RowCase{100, 205, 21},
                      RowCase{12, 3, 2},
                      // Infinite and NaN quotients.
                      RowCase{0, 150, 0}, RowCase{0, 0, 0},
                      // The distance enters as a float: 2147483647 becomes 2^31, one
                      // past the largest row; 2^31 - 128 is a float and stays.
                      RowCase{10, kMax, 0}, RowCase{10, kMax - 127, kMax - 127},
                      RowCase{10, kMin, kMin},
                      // The scale 0.1 as a float makes 1e9 / scale about 1e10.
                      RowCase{1, 1000000000, 0}));

TEST(ThrowAngle, IsTheNarrowedSum) {
    AimState aim = aimAt(100, 150);
    aim.wind = 0.3;
    // 90 - 15 + 0.6 in double, then narrowed: 75.6f, not the double 75.6.
    EXPECT_EQ(solver::throwAngle(aim, solver::ThrowKind::High), 75.6f);
    EXPECT_EQ(solver::throwAngle(aim, solver::ThrowKind::Half), 60.6f);
    EXPECT_EQ(solver::throwAngle(aim, solver::ThrowKind::Small), 30.6f);
}

TEST(ReadWind, ReadsTheWindBoxText) {
    RecordingUi ui;
    ui.texts[Control::WindBox] = QStringLiteral("-1.5x");
    EXPECT_EQ(aiming::readWind(ui), -1.5);
    ui.texts[Control::WindBox] = QStringLiteral(" 1e1");
    EXPECT_EQ(aiming::readWind(ui), 10.0);
}

}  // namespace

// Every entry of the fixed-angle power table against the design's table, written
// here as decimals: each is held as the nearest 32-bit float.
TEST(FixedAnglePowerTable, EveryEntryIsTheDesignsValue) {
    const int angles[] = {30, 45, 50, 60, 65};
    const double design[20][5] = {
        {14, 16, 14.1, 15, 13},   {20, 18, 20.1, 20, 21},   {24.7, 20, 24.8, 25, 26},
        {28.7, 26, 28, 30, 31.5}, {32.3, 30, 32.5, 36, 37}, {35.7, 32.5, 35.9, 40, 41},
        {38.8, 36, 39, 44, 44},   {41.8, 38, 42, 48, 48.5}, {44.7, 42, 44.9, 51, 53},
        {47.5, 45, 48.3, 54, 56}, {50.2, 48, 50.5, 58, 58}, {52.8, 50, 53, 61, 61},
        {55.3, 53, 55.5, 65, 64}, {57.9, 55, 58, 68, 67},   {60.3, 57.5, 60.5, 71, 70},
        {62.7, 58, 63, 74, 73},   {65.7, 60, 65.5, 77, 76}, {67.5, 64, 68, 79, 79},
        {69.8, 67, 70, 81, 82},   {72.1, 68, 72.5, 83, 85},
    };
    for (int row = 1; row <= 20; ++row) {
        for (int col = 0; col < 5; ++col) {
            EXPECT_EQ(solver::basePower(row, angles[col]), static_cast<float>(design[row - 1][col]))
                << "row " << row << ", " << angles[col] << "°";
        }
    }
    // Outside rows 1 to 20, and for an angle the table has no column for: 0.
    for (const int angle : angles) {
        EXPECT_EQ(solver::basePower(0, angle), 0.0f) << angle;
        EXPECT_EQ(solver::basePower(21, angle), 0.0f) << angle;
        EXPECT_EQ(solver::basePower(-1, angle), 0.0f) << angle;
    }
    EXPECT_EQ(solver::basePower(5, 40), 0.0f);
}
