#include "aiming/wind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_ui.h"

namespace {

using solver::AimState;
using testing_support::RecordingUi;
using ui::Control;

// The main window as far as the wind is concerned, wired as the application
// wires it: every content change of the wind box refreshes the results. With
// distance 150 and frame width 100 the high-throw angle is 75 + 2 × wind, so
// The high-throw angle shows which wind each refresh saw.
class WindTest : public ::testing::Test {
protected:
    void SetUp() override {
        aim.frameWidth = 100;
        aim.playerX = 10;
        aim.targetX = 160;
        aim.distance = 150;
        ui.texts[Control::WindBox] = QStringLiteral("0");
        ui.sliders[Control::WindSlider] = 1;
        selectTailWind(true);
        ui.onContentChanged[Control::WindBox] = [this] { aiming::onWindTextChanged(aim, ui); };
    }

    void selectTailWind(bool tail) {
        ui.checked[Control::TailWind] = tail;
        ui.checked[Control::HeadWind] = !tail;
    }

    // Wind box writes, direction buttons, high-throw angles and focus moves, in log
    // order.
    std::vector<std::string> trace() const {
        std::vector<std::string> out;
        for (const QString& line : ui.log) {
            if (line.startsWith(QStringLiteral("text WindBox=")) ||
                line.startsWith(QStringLiteral("text HighThrowAngleLabel=")) ||
                line.startsWith(QStringLiteral("checked ")) ||
                line.startsWith(QStringLiteral("focus "))) {
                out.push_back(line.toStdString());
            }
        }
        return out;
    }

    // What one content change with `text` leaves in the trace: the direction
    // buttons show its sign, the results follow.
    static std::vector<std::string> change(const std::string& text, const std::string& high) {
        const bool head = !text.empty() && (text[0] == '-' || text.rfind("－", 0) == 0);
        return {"text WindBox=" + text, std::string("checked TailWind=") + (head ? "0" : "1"),
                std::string("checked HeadWind=") + (head ? "1" : "0"),
                "text HighThrowAngleLabel=" + high};
    }

    // The changes of a handler's writes, then the keys back to the game once.
    static std::vector<std::string> changes(
        const std::vector<std::pair<std::string, std::string>>& rows) {
        std::vector<std::string> out;
        for (const auto& [text, high] : rows) {
            const auto one = change(text, high);
            out.insert(out.end(), one.begin(), one.end());
        }
        out.push_back("focus GameView");
        return out;
    }

    std::string windText() const { return ui.text(Control::WindBox).toStdString(); }

    AimState aim;
    RecordingUi ui;
};

struct SliderCase {
    int position;
    bool tailWind;
    // Each written text with the high-throw angle its refresh shows.
    std::vector<std::pair<std::string, std::string>> writes;
};

class WindSliderTest : public WindTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(WindSliderTest, WritesStrengthThenDirection) {
    const SliderCase& c = GetParam();
    ui.texts[Control::WindBox] = QStringLiteral("2abc");  // typed before; the slider replaces it
    ui.sliders[Control::WindSlider] = c.position;
    selectTailWind(c.tailWind);

    aiming::onWindSliderChanged(ui);

    EXPECT_EQ(trace(), changes(c.writes));
    EXPECT_EQ(windText(), c.writes.back().first);
    EXPECT_EQ(ui.focus, Control::GameView);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindSliderTest,
    ::testing::Values(SliderCase{1, true, {{"0", "75"}, {"0", "75"}}},
                      SliderCase{1, false, {{"0", "75"}, {"0", "75"}, {"-0", "75"}}},
                      SliderCase{4, true, {{"0.3", "76"}, {"0.3", "76"}}},
                      SliderCase{4, false, {{"0.3", "76"}, {"0.3", "76"}, {"-0.3", "74"}}},
                      SliderCase{11, true, {{"1", "77"}, {"1", "77"}}},
                      SliderCase{11, false, {{"1", "77"}, {"1", "77"}, {"-1", "73"}}},
                      SliderCase{16, true, {{"1.5", "78"}, {"1.5", "78"}}},
                      SliderCase{16, false, {{"1.5", "78"}, {"1.5", "78"}, {"-1.5", "72"}}},
                      SliderCase{40, true, {{"3.9", "83"}, {"3.9", "83"}}},
                      SliderCase{40, false, {{"3.9", "83"}, {"3.9", "83"}, {"-3.9", "67"}}}));

struct ClickCase {
    const char* before;
    bool tailWind;  // which button is clicked
    std::vector<std::pair<std::string, std::string>> writes;
};

class WindButtonTest : public WindTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(WindButtonTest, EditsTheWindText) {
    const ClickCase& c = GetParam();
    ui.texts[Control::WindBox] = QString::fromUtf8(c.before);

    if (c.tailWind) {
        aiming::onTailWindClicked(ui);
    } else {
        aiming::onHeadWindClicked(ui);
    }

    EXPECT_EQ(trace(), changes(c.writes));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindButtonTest,
    ::testing::Values(ClickCase{"1.5", false, {{"1.5", "78"}, {"-1.5", "72"}}},
                      ClickCase{"-1.5", false, {{"1.5", "78"}, {"-1.5", "72"}}},
                      ClickCase{"-1.5", true, {{"1.5", "78"}}},
                      ClickCase{"1.5", true, {{"1.5", "78"}}},
                      ClickCase{"1-2", true, {{"12", "99"}}},
                      ClickCase{"1-2", false, {{"12", "99"}, {"-12", "51"}}},
                      ClickCase{"--1--", false, {{"1", "77"}, {"-1", "73"}}},
                      // Not a number: stays as it is and counts as no wind.
                      ClickCase{"abc", false, {{"abc", "75"}, {"-abc", "75"}}},
                      ClickCase{"abc", true, {{"abc", "75"}}},
                      ClickCase{"", false, {{"", "75"}, {"-", "75"}}},
                      // The full-width minus is no hyphen: it stays and still reads
                      // as a sign; a hyphen in front of it leaves no number.
                      ClickCase{"－1.5", true, {{"－1.5", "72"}}},
                      ClickCase{"－1.5", false, {{"－1.5", "72"}, {"-－1.5", "75"}}}));

TEST_F(WindTest, HeadWindTwiceThenTailWind) {
    ui.texts[Control::WindBox] = QStringLiteral("1.5");

    aiming::onHeadWindClicked(ui);
    EXPECT_EQ(windText(), "-1.5");
    aiming::onHeadWindClicked(ui);
    EXPECT_EQ(windText(), "-1.5");
    aiming::onTailWindClicked(ui);

    std::vector<std::string> expected;
    for (const auto& rows :
         {std::vector<std::pair<std::string, std::string>>{{"1.5", "78"}, {"-1.5", "72"}},
          {{"1.5", "78"}, {"-1.5", "72"}},
          {{"1.5", "78"}}}) {
        const auto one = changes(rows);
        expected.insert(expected.end(), one.begin(), one.end());
    }
    EXPECT_EQ(trace(), expected);
}

// A typed key is one content change: the results follow, the direction buttons show
// the sign, and the keys stay in the box for the next one.
TEST_F(WindTest, TypedTextKeepsTheKeysInTheBox) {
    ui.focus = Control::WindBox;
    for (const char* typed : {"-", "-1", "-1.", "-1.0", "1.0"}) {
        ui.log.clear();
        ui.setText(Control::WindBox, QString::fromUtf8(typed));
        const bool head = typed[0] == '-';
        EXPECT_EQ(trace(),
                  (std::vector<std::string>{
                      std::string("text WindBox=") + typed,
                      std::string("checked TailWind=") + (head ? "0" : "1"),
                      std::string("checked HeadWind=") + (head ? "1" : "0"),
                      std::string("text HighThrowAngleLabel=") + (std::string(typed) == "-" ? "75"
                                                                  : head                    ? "73"
                                                                         : "77")}))
            << typed;
        EXPECT_EQ(ui.resultWrites().size(), 8);
        EXPECT_EQ(ui.focus, Control::WindBox);
    }
}

// With 逆风 selected, a typed tail wind selects 顺风; the slider then writes with the
// direction the text showed.
TEST_F(WindTest, TypedSignSelectsTheDirectionTheSliderThenKeeps) {
    selectTailWind(false);
    ui.setText(Control::WindBox, QStringLiteral("1"));
    EXPECT_TRUE(ui.isChecked(Control::TailWind));
    EXPECT_FALSE(ui.isChecked(Control::HeadWind));
    EXPECT_EQ(aim.wind, 1.0);

    ui.setText(Control::WindBox, QStringLiteral("-2"));
    ui.sliders[Control::WindSlider] = 4;
    aiming::onWindSliderChanged(ui);
    EXPECT_EQ(windText(), "-0.3");
    EXPECT_TRUE(ui.isChecked(Control::HeadWind));
    EXPECT_FALSE(ui.isChecked(Control::TailWind));
}

struct NoteCase {
    const char* text;
    const char* note;  // empty: none
};

class WindNoteTest : public WindTest, public ::testing::WithParamInterface<NoteCase> {};

TEST_P(WindNoteTest, ShowsBesideTheBox) {
    const NoteCase& c = GetParam();
    ui.setText(Control::WindBox, QString::fromUtf8(c.text));
    const QString note = QString::fromUtf8(c.note);
    const QStringList notes = ui.log.filter(QStringLiteral("note WindBox"));
    if (note.isEmpty()) {
        EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    } else {
        EXPECT_EQ(notes, QStringList{QStringLiteral("note WindBox=") + note});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindNoteTest,
    ::testing::Values(NoteCase{"3.9", ""}, NoteCase{"-3.9", ""}, NoteCase{"0", ""},
                      NoteCase{"3.91", "风力3.91超出滑块的范围（0～3.9），仍按3.91计算。"},
                      NoteCase{"-4", "风力4超出滑块的范围（0～3.9），仍按4计算。"},
                      NoteCase{"abc", "“abc”不是数字，按无风（0）计算。"},
                      NoteCase{"-<b>x</b>", "“-<b>x</b>”不是数字，按无风（0）计算。"},
                      NoteCase{"-.x", "“-.x”不是数字，按无风（0）计算。"},
                      // Still being typed: no note.
                      NoteCase{"", ""}, NoteCase{"-", ""}, NoteCase{"+", ""}, NoteCase{".", ""},
                      NoteCase{"-.", ""}, NoteCase{".5", ""}, NoteCase{"2abc", ""}));

// Without a player or a target there is no aim: a wind change leaves the results
// empty rather than computing them from column 0.
TEST_F(WindTest, WithoutBothMarksTheResultsStayEmpty) {
    for (const bool player : {false, true}) {
        ui.log.clear();
        aim.playerX = player ? 10 : 0;
        aim.targetX = player ? 0 : 160;
        ui.texts[Control::Power45Label] = QStringLiteral("old");
        ui.setText(Control::WindBox, QStringLiteral("2"));
        const QStringList labels = ui.resultWrites();
        EXPECT_EQ(labels.size(), 8) << player;
        for (const QString& line : labels) {
            EXPECT_TRUE(line.endsWith(u'=')) << line.toStdString();
        }
    }
}

TEST_F(WindTest, DirectionFollowsTheSelectedButton) {
    ui.texts[Control::WindBox] = QStringLiteral("-2");
    aiming::applyWindDirection(ui);
    EXPECT_EQ(windText(), "2");

    selectTailWind(false);
    aiming::applyWindDirection(ui);
    EXPECT_EQ(windText(), "-2");
}

struct HyphenCase {
    const char* text;
    const char* expected;
};

class RemoveHyphensTest : public ::testing::TestWithParam<HyphenCase> {};

TEST_P(RemoveHyphensTest, RemovesEveryAsciiHyphen) {
    const HyphenCase& c = GetParam();
    EXPECT_EQ(aiming::removeHyphens(QString::fromUtf8(c.text)).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, RemoveHyphensTest,
                         ::testing::Values(HyphenCase{"", ""}, HyphenCase{"--", ""},
                                           HyphenCase{"1-2", "12"}, HyphenCase{"-1.5-", "1.5"},
                                           HyphenCase{"－1.5", "－1.5"},
                                           HyphenCase{"顺-风-力", "顺风力"},
                                           HyphenCase{"-—~", "—~"}));

}  // namespace
