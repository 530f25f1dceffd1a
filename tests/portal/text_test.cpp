// The byte-level rules of the login form, the login test, the entry token and the
// saved page, checked on GBK bytes written out by hand.
#include <gtest/gtest.h>

#include <string>

#include "platform/gbk.h"
#include "portal/entry_page.h"
#include "portal/gbk_search.h"
#include "portal/login_form.h"

namespace {

using namespace std::string_literals;

// 登录 in GBK.
const std::string kSubmit = "\xB5\xC7\xC2\xBC";

struct FormCase {
    const char* label;
    QString typedName;
    QString typedPassword;
    int serverNumber;
    std::string body;
    friend void PrintTo(const FormCase& c, std::ostream* os) { *os << c.label; }
};

class LoginFormBody : public testing::TestWithParam<FormCase> {};

TEST_P(LoginFormBody, IsBuiltFromTrimmedEncodedFields) {
    const FormCase& c = GetParam();
    const std::string name =
        portal::percentEncodeText(portal::trimSpaces(platform::toGbk(c.typedName)));
    const std::string password =
        portal::percentEncodeText(portal::trimSpaces(platform::toGbk(c.typedPassword)));
    EXPECT_EQ(portal::loginFormBody("game.example.com", c.serverNumber, name, password), c.body);
}

const std::string kHead = "tpl=mn&u=http://game.example.com/go.xhtml?id=108&next=enter&serverName=";

INSTANTIATE_TEST_SUITE_P(
    Cases, LoginFormBody,
    testing::Values(
        FormCase{"SpacesAroundName", " ab ", "x", 30,
                 kHead + "30&username=%61%62&password=%78&mem_pass=on&Submit=" + kSubmit},
        FormCase{"InnerSpaceKept", "a b", "", 30,
                 kHead + "30&username=%61%20%62&password=&mem_pass=on&Submit=" + kSubmit},
        FormCase{"FullWidthSpaceTrimmed", QStringLiteral("\u3000ab\u3000"), "", 7,
                 kHead + "7&username=%61%62&password=&mem_pass=on&Submit=" + kSubmit},
        FormCase{"TabStays", "\tab", "", 30,
                 kHead + "30&username=%09%61%62&password=&mem_pass=on&Submit=" + kSubmit},
        FormCase{"EmptyFields", "", "", 30,
                 kHead + "30&username=&password=&mem_pass=on&Submit=" + kSubmit},
        FormCase{"PasswordSpecialsEncoded", "u", " a&b=c%d+e ", 40,
                 kHead +
                     "40&username=%75&password=%61%26%62%3D%63%25%64%2B%65&mem_pass=on&Submit=" +
                     kSubmit},
        FormCase{
            "NonAsciiInGbk", QStringLiteral("登录"), QStringLiteral("密码"), 1,
            kHead + "1&username=%B5%C7%C2%BC&password=%C3%DC%C2%EB&mem_pass=on&Submit=" + kSubmit}),
    [](const testing::TestParamInfo<FormCase>& i) { return std::string(i.param.label); });

TEST(PercentEncodeText, EncodesEveryByteInUpperCaseHex) {
    EXPECT_EQ(portal::percentEncodeText(""), "");
    EXPECT_EQ(portal::percentEncodeText("ab"), "%61%62");
    EXPECT_EQ(portal::percentEncodeText("\n"), "%0A");
    EXPECT_EQ(portal::percentEncodeText("\0\xFF\xB5\xC7"s), "%00%FF%B5%C7");
}

TEST(TrimSpaces, RemovesOnlyWholeSpaceCharactersAtTheEnds) {
    struct Row {
        std::string in, out;
    };
    const Row rows[] = {
        {"  ab  ", "ab"},
        {"\xA1\xA1 ab \xA1\xA1", "ab"},
        {"a \xA1\xA1 b", "a \xA1\xA1 b"},
        {"\tab\r\n", "\tab\r\n"},
        {"   ", ""},
        {"", ""},
        // C4 A1 is one character; the A1 after it is a lone byte, not half a space.
        {"\xC4\xA1\xA1", "\xC4\xA1\xA1"},
        {"\xC4\xA1\xA1\xA1", "\xC4\xA1"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(portal::trimSpaces(r.in), r.out) << "input: " << testing::PrintToString(r.in);
    }
}

TEST(LoginUrl, IsHttpsWithBareLoginQuery) {
    EXPECT_EQ(portal::loginUrl("passport.example.com"), "https://passport.example.com/?login");
    EXPECT_EQ(portal::loginUrl("localhost:8443"), "https://localhost:8443/?login");
}

TEST(LoginMarker, IsFoundOnlyExactly) {
    const std::string title = "\xD3\xC3\xBB\xA7\xB5\xC7\xC2\xBC";  // 用户登录
    const std::string exact = "<html><head><title>" + title + "      </title>";
    ASSERT_EQ(exact.size(), 41u);
    EXPECT_EQ(std::string(portal::kLoginMarker), exact);

    std::string deep(200000, 'x');
    deep[100] = '\0';  // a zero byte does not end the search
    deep.insert(150000, exact);

    struct Row {
        const char* label;
        std::string body;
        bool found;
    };
    const Row rows[] = {
        {"exact", exact, true},
        {"deep in a long page", deep, true},
        {"five spaces", "<html><head><title>" + title + "     </title>", false},
        {"seven spaces", "<html><head><title>" + title + "       </title>", false},
        {"upper-case tags", "<HTML><HEAD><TITLE>" + title + "      </TITLE>", false},
        {"one byte short", exact.substr(0, 40), false},
        {"title in UTF-8", "<html><head><title>用户登录      </title>", false},
        {"empty", "", false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(portal::containsLoginMarker(r.body), r.found) << r.label;
    }
}

TEST(FindGbk, NeverStartsOnASecondByteAndClampsTheStart) {
    struct Row {
        std::string text, needle;
        int start, position;
    };
    const Row rows[] = {
        {"abcabc", "abc", 1, 1},
        {"abcabc", "abc", 2, 4},
        {"abcabc", "abc", -7, 1},  // below 1 counts as 1
        {"abcabc", "abc", 5, -1},
        {"abc", "abc", 99, -1},
        {"\x81n\x81nn", "n", 1, 5},  // 81 6E is one character
        {"\x81@a@", "@", 1, 4},
        {"", "n", 1, -1},
        // Lead bytes run from 81 to FE: 80 and FF are characters of their own.
        {"\x80next=", "next=", 1, 2},
        {"\xFFnn", "n", 1, 2},
        {"\xFEnn", "n", 1, 3},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(portal::findGbk(r.text, r.needle, r.start), r.position)
            << testing::PrintToString(r.text) << " from " << r.start;
    }
}

TEST(MidBytes, CutsInsideTheTextOnly) {
    struct Row {
        int start, length;
        std::string piece;
    };
    const Row rows[] = {
        {1, 2, "ab"}, {3, 1, "c"},  // the last byte
        {2, 9, "bc"},               // stops at the end
        {4, 1, ""},   {0, 2, ""},  {-1, 5, ""}, {1, 0, ""}, {1, -1, ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(portal::midBytes("abc", r.start, r.length), r.piece)
            << "start " << r.start << ", length " << r.length;
    }
}

struct TokenCase {
    const char* label;
    std::string page;
    std::string token;
    friend void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.label; }
};

class EntryToken : public testing::TestWithParam<TokenCase> {};

TEST_P(EntryToken, IsCutByThePositionRules) {
    EXPECT_EQ(portal::cutEntryToken(GetParam().page), GetParam().token);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryToken,
    testing::Values(
        TokenCase{"Typical", "<a href=\"go.xhtml?id=108&next=AbC123xyz&serverName=30\">",
                  "AbC123xyz"},
        TokenCase{"FirstOfSeveral", "x next=first&y next=second&", "first"},
        TokenCase{"AmpersandBeforeNextIgnored", "a&b next=tok&c", "tok"},
        TokenCase{"NextAtVeryEnd", "<a href=\"go.xhtml?next=", ""},
        TokenCase{"NoAmpersandAfterNext", "next=abc", ""},
        TokenCase{"NoNextTakesFromPositionFour", "abcdefg&h&", "defg"},
        TokenCase{"NoNextAmpersandAtFour", "abc&def", ""},
        TokenCase{"NoNextAmpersandAtFive", "abcd&", "d"},
        TokenCase{"NoNextNoAmpersand", "abcdefgh", ""},
        TokenCase{"ZeroByteHidesNext", "abcdef\0next=tok&x"s, ""},
        TokenCase{"ZeroByteInsideToken", "next=to\0k&"s, ""},
        // 81 6E: the "n" is a second byte, so this "next=" does not count.
        TokenCase{"SecondByteLooksLikeN", "\x81next=fake&real next=tok&", "tok"},
        // Trail bytes 40 ("@") and 6E ("n") inside the token stay with their lead bytes.
        TokenCase{"DoubleByteCharactersInToken", "next=\xB0\x40\xB0\x6E\x81\x6E&x",
                  "\xB0\x40\xB0\x6E\x81\x6E"},
        TokenCase{"EmptyPage", "", ""}),
    [](const testing::TestParamInfo<TokenCase>& i) { return std::string(i.param.label); });

TEST(EntryUrls, CarryServerAndTokenUnchanged) {
    EXPECT_EQ(portal::firstEntryUrl("game.example.com", 30),
              "http://game.example.com/"
              "go.xhtml?id=108&next=enter&serverName=30&code=gbk&enterCode=false");
    EXPECT_EQ(portal::secondEntryUrl("game.example.com:8080", "AbC123xyz", 30),
              "http://game.example.com:8080/"
              "go.xhtml?id=108&next=AbC123xyz&serverName=30&code=gbk&enterCode=false");
    EXPECT_EQ(portal::secondEntryUrl("h", "", 40),
              "http://h/go.xhtml?id=108&next=&serverName=40&code=gbk&enterCode=false");
    EXPECT_EQ(
        portal::secondEntryUrl("h", "a b%2F\xB0\x6E", -1),
        "http://h/go.xhtml?id=108&next=a b%2F\xB0\x6E&serverName=-1&code=gbk&enterCode=false");
}

TEST(RemoveGameFrame, CutsEveryMatchLeftToRightWithoutOverlap) {
    struct Row {
        std::string in, out;
    };
    const Row rows[] = {
        {"game_framegame_frame", ""},
        {"game_frame_x", "_x"},
        {"ggame_frame", "g"},
        {"GAME_FRAME", "GAME_FRAME"},
        {"game_fram", "game_fram"},
        // The bytes around a cut are not scanned again as one.
        {"gamegame_frame_frame", "game_frame"},
        {"a\0game_frame\0b"s, "a\0\0b"s},
        {"<iframe name=\"game_frame\">", "<iframe name=\"\">"},
        {"", ""},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(portal::removeGameFrame(r.in), r.out) << testing::PrintToString(r.in);
    }
}

}  // namespace
