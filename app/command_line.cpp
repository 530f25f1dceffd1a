/*
 * Turns the program's arguments into one CommandLine: an action, checked addresses to start with,
 * or an error text. QCommandLineParser splits the arguments; when it fails, parseCommandLine()
 * works out a message that names the culprit, and otherwise it picks the action or has the
 * addresses checked. Argument values quoted in a message pass through shownValue(), so control
 * characters in them appear as escapes.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <utility>

namespace app {
namespace {

CommandLine failure(const QString& error) {
    CommandLine result;
    result.action = CommandLine::Action::Fail;
    result.error = error;
    return result;
}

QString badValue(const QString& option, const QString& value, const QString& reason) {
    return QStringLiteral("--%1 的值“%2”无效：%3。").arg(option, shownValue(value), reason);
}

}  // namespace

// The bidi marks are format characters, which the category test does not catch; they are listed
// because they can reorder the text around them in a message. Line breaks and tabs count as hidden
// through their category.
bool isHiddenControl(QChar c) {
    const char16_t u = c.unicode();
    const bool bidi = u == 0x061c || u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) ||
                      (u >= 0x2066 && u <= 0x2069);
    return bidi || c.category() == QChar::Other_Control;
}

QString shownValue(const QString& value) {
    QString out;
    for (QChar c : value) {
        if (c.unicode() <= 0xff && isHiddenControl(c)) {
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else if (isHiddenControl(c)) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, {});
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, {});
    const QCommandLineOption forget(QStringLiteral("forget"), {});
    const QCommandLineOption startPage(kStartPageName, {}, QStringLiteral("url"));
    const QCommandLineOption accountHost(kAccountHostName, {}, QStringLiteral("host"));
    const QCommandLineOption portalHost(kPortalHostName, {}, QStringLiteral("host"));
    parser.addOptions({help, version, forget, startPage, accountHost, portalHost});

    // parse() returns errors, where process() would print them and end the program; help and
    // version are therefore plain options that this function acts on itself.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            // The parser gives names without dashes, so a single character is taken for a short
            // option. It reads "-foo" as separate letters, and the message names "-f".
            const QString dashes =
                unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
            return failure(QStringLiteral("未知选项“%1%2”。用 --help 查看用法。")
                               .arg(dashes, shownValue(unknown.first())));
        }
        // Otherwise a value is missing after an option, or given to one that takes none.
        const QString last = arguments.size() > 1 ? arguments.last() : QString();
        // Only the last argument can lack its value: anywhere else the parser takes what follows,
        // so "--start-page --help" makes "--help" the page's address.
        for (const QString& name : {kStartPageName, kAccountHostName, kPortalHostName}) {
            if (last == QStringLiteral("--") + name) {
                return failure(QStringLiteral("选项“--%1”缺少值。用 --help 查看用法。").arg(name));
            }
        }
        for (const QString& argument : arguments.mid(1)) {
            // For "--help=x" this is "--help". It can be shown without shownValue(), as it has to
            // equal one of the listed names.
            const QString name = argument.section(u'=', 0, 0);
            if (argument.contains(u'=') && name.startsWith(u'-') &&
                QStringList{QStringLiteral("-h"), QStringLiteral("--help"), QStringLiteral("-v"),
                            QStringLiteral("--version"), QStringLiteral("--forget")}
                    .contains(name)) {
                return failure(QStringLiteral("选项“%1”不带值。").arg(name));
            }
        }
        return failure(QStringLiteral("命令行有误：%1").arg(shownValue(parser.errorText())));
    }
    // These three win in this order over the rest: with --help a bad address or a stray argument
    // goes unreported, though an unknown option has already failed above.
    if (parser.isSet(help)) {
        return {CommandLine::Action::ShowHelp, {}, {}};
    }
    if (parser.isSet(version)) {
        return {CommandLine::Action::ShowVersion, {}, {}};
    }
    if (parser.isSet(forget)) {
        return {CommandLine::Action::Forget, {}, {}};
    }

    CommandLine result;
    if (parser.isSet(startPage)) {
        const QString text = parser.value(startPage);
        const Checked<QUrl> url = checkStartPage(text);
        if (!url.value) {
            return failure(badValue(kStartPageName, text, url.reason));
        }
        result.addresses.startPage = url.value;
    }
    // target points into result.addresses, so an option not given leaves its field unset and the
    // next source decides.
    for (auto [option, target] : {std::pair{&accountHost, &result.addresses.accountServiceHost},
                                  std::pair{&portalHost, &result.addresses.gamePortalHost}}) {
        if (parser.isSet(*option)) {
            const QString text = parser.value(*option);
            const Checked<QString> host = checkHostAndPort(text);
            if (!host.value) {
                return failure(badValue(option->names().first(), text, host.reason));
            }
            *target = host.value;
        }
    }
    if (!parser.positionalArguments().isEmpty()) {
        return failure(QStringLiteral("不接受参数“%1”。用 --help 查看用法。")
                           .arg(shownValue(parser.positionalArguments().first())));
    }
    return result;
}

// All four values go in with one arg() call, which replaces in a single pass, so a "%20" in an
// address is not taken for a placeholder.
QString helpText(const Addresses& buildDefaults, const QString& settingsFile) {
    return QStringLiteral(
               "用法：morvath-aid [选项]\n"
               "\n"
               "网页炮弹游戏的桌面助手：登录游戏平台，在窗口内的网页中游戏；\n"
               "按 F3（或设置中选的键）自动定位敌我位置，算出角度与力度，并可自动攻击。\n"
               "\n"
               "选项：\n"
               "  -h, --help                    显示本帮助后退出\n"
               "  -v, --version                 显示版本后退出\n"
               "  --forget                      清除游戏网页保存的数据（本地存储、缓存）后退出\n"
               "  --start-page <网址>           启动时游戏区打开的页面\n"
               "                                （内置：%1）\n"
               "  --account-host <主机[:端口]>  账号服务，HTTPS（内置：%2）\n"
               "  --portal-host <主机[:端口]>   游戏门户，HTTP（内置：%3）\n"
               "\n"
               "设置文件：%4\n"
               "  [portal] 组中的 start-page、account-host、portal-host 与上面三个选项相同。\n"
               "  命令行优先于设置文件，设置文件优先于内置值；无效的值会被报告并忽略。\n"
               "  登录成功后，[login] "
               "组记住所选区组和用户名；勾选“记住密码”时，密码存入桌面的密钥环，从不写入文件。\n"
               "  [view] 组中 drawing=software 让游戏区全用软件绘制（没有 WebGL），\n"
               "  默认的 drawing=webgl 给网页 WebGL。\n"
               "  [keys] 组中 scan= 是自动定位键（默认 F3）。\n"
               "  这些设置也可在程序的设置窗口中修改（主窗口中按 Ctrl+,）。\n")
        .arg(buildDefaults.startPage.toString(), buildDefaults.accountServiceHost,
             buildDefaults.gamePortalHost, settingsFile);
}

}  // namespace app
