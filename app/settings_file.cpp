#include "app/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>

#include "app/command_line.h"
#include "platform/local_file.h"
#include "portal/server_groups.h"

namespace app {
namespace {

// User names longer than this are not remembered (nor restored).
constexpr int kMaxUserName = 64;

const QString kPortalGroup = QStringLiteral("portal");
const QString& kDrawing = kDrawingSetting;
const QString kServerGroup = QStringLiteral("login/server-group");
const QString kUserName = QStringLiteral("login/user-name");
const QString kAccounts = QStringLiteral("accounts");
const QString kAccountGroup = QStringLiteral("server-group");
const QString kAccountName = QStringLiteral("user-name");

// QSettings reads an unquoted value with commas as a list; the text was the list
// joined again. Other types (an "@Variant(...)" value) are no text.
std::optional<QString> textOf(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString();
        case QMetaType::QStringList:
            return v.toStringList().join(u',');
        case QMetaType::QByteArray:
            return QString::fromUtf8(v.toByteArray());
        default:
            return std::nullopt;
    }
}

QString unreadable(const QString& file, QSettings::Status status, bool notRegular, bool notOwned) {
    if (notRegular) {
        return QStringLiteral("设置文件 %1 不是普通文件，其中的设置都未采用。").arg(file);
    }
    if (notOwned) {
        return QStringLiteral(
                   "设置文件 %1 不属于当前用户，或其他用户可以修改它或它所在的文件夹，"
                   "其中的设置都未采用。")
            .arg(file);
    }
    return status == QSettings::FormatError
               ? QStringLiteral("设置文件 %1 格式有误，其中的设置都未采用。").arg(file)
               : QStringLiteral("设置文件 %1 无法读取，其中的设置都未采用。").arg(file);
}

QString badEntry(const QString& file, const QString& key, const QString& value,
                 const QString& reason) {
    QString group = key.section(u'/', 0, 0);
    return QStringLiteral("设置文件 %1 中 [%2] %3 的值“%4”无效：%5，已忽略。")
        .arg(file, group, key.section(u'/', 1), shownValue(value), reason);
}

// Unknown keys are named in one line, however many there are: the first few only.
QString unknownKeys(const QString& file, const QStringList& keys) {
    constexpr int kNamed = 3;
    QStringList named;
    for (const QString& key : keys.mid(0, kNamed)) {
        named << shownValue(key);
    }
    if (keys.size() == 1) {
        return QStringLiteral("设置文件 %1 中的 [portal] %2 不是已知的设置项，已忽略。")
            .arg(file, named.first());
    }
    return QStringLiteral("设置文件 %1 中的 [portal] 有 %2 个不是已知的设置项（%3%4），已忽略。")
        .arg(file)
        .arg(keys.size())
        .arg(named.join(QStringLiteral("、")),
             keys.size() > kNamed ? QStringLiteral("……") : QString());
}

// QSettings keeps the entries it parsed from a file for the rest of the process and
// reports a format error only to the first reader; later readers of the unchanged
// file get the entries it could read and NoError. Each read here therefore parses a
// private copy, so every reader learns whether the file is sound.
class Snapshot {
public:
    explicit Snapshot(const QString& file) {
        // Whatever lies under the name is read with care: a FIFO would block the
        // start, a link to a device would never end.
        const platform::LocalFileRead read = platform::readLocalFile(file, kMaxFileSize);
        using Read = platform::LocalFileRead::Status;
        exists_ = read.status != Read::Missing;
        if (exists_ && read.status != Read::Read) {
            status_ = QSettings::AccessError;
            notRegular_ = read.status == Read::NotRegular;
            notOwned_ = read.status == Read::NotOwned;
            return;
        }
        // A missing file reads as an empty one, which a store then fills.
        if (!copy_.open() || copy_.write(read.bytes) != read.bytes.size() || !copy_.flush()) {
            status_ = QSettings::AccessError;
            return;
        }
        settings_ = std::make_unique<QSettings>(copy_.fileName(), QSettings::IniFormat);
        status_ = settings_->status();
    }
    bool exists() const { return exists_; }
    // Something other than a file (a FIFO, a device, a folder) has the name.
    bool notRegular() const { return notRegular_; }
    // Another user's file, or one that others could have changed.
    bool notOwned() const { return notOwned_; }
    QSettings::Status status() const { return status_; }
    // The settings as the file holds them (none for a missing file); nothing when the
    // file could not be read.
    QSettings* settings() const {
        return status_ == QSettings::NoError ? settings_.get() : nullptr;
    }
    // The settings as changed through settings(), written over `file` at once.
    bool storeAs(const QString& file) {
        settings_->sync();
        if (settings_->status() != QSettings::NoError) {
            return false;
        }
        QFile copy(copy_.fileName());
        return copy.open(QIODevice::ReadOnly) && platform::replaceLocalFile(file, copy.readAll());
    }

private:
    // A settings file is a few lines; anything this big is not one.
    static constexpr qint64 kMaxFileSize = 1 << 20;
    bool exists_ = false;
    bool notRegular_ = false;
    bool notOwned_ = false;
    QSettings::Status status_ = QSettings::NoError;
    QTemporaryFile copy_;
    std::unique_ptr<QSettings> settings_;
};

// The text of one entry; an empty text for a value that is no text. Nothing when
// the file does not hold it, or cannot be read (that is reported with the
// addresses).
std::optional<QString> entryText(const QString& file, const QString& key) {
    const Snapshot snapshot(file);
    if (!snapshot.settings() || !snapshot.settings()->contains(key)) {
        return std::nullopt;
    }
    return textOf(snapshot.settings()->value(key)).value_or(QString());
}

bool hasControlCharacters(const QString& text) {
    return std::any_of(text.begin(), text.end(), isHiddenControl);
}

bool isStorableName(const QString& name) {
    return !name.isEmpty() && name.size() <= kMaxUserName && !hasControlCharacters(name);
}

bool isListedServer(int number) {
    for (const portal::ServerGroup& g : portal::kServerGroups) {
        if (g.value == number) {
            return true;
        }
    }
    return false;
}

}  // namespace

QString settingsFilePath(const QString& xdgConfigHome, const QString& home) {
    const QString base = QDir::isAbsolutePath(xdgConfigHome)
                             ? xdgConfigHome
                             : QDir(home).filePath(QStringLiteral(".config"));
    return QDir::cleanPath(base + QStringLiteral("/morvath-aid/morvath-aid.conf"));
}

FileAddresses readAddressSettings(const QString& file) {
    FileAddresses result;
    const Snapshot snapshot(file);
    if (!snapshot.exists()) {
        return result;
    }
    if (!snapshot.settings()) {
        result.problems << unreadable(file, snapshot.status(), snapshot.notRegular(),
                                      snapshot.notOwned());
        return result;
    }
    QSettings& settings = *snapshot.settings();
    settings.beginGroup(kPortalGroup);
    QStringList unknown;
    for (const QString& key : settings.childKeys()) {
        const QString fullKey = kPortalGroup + u'/' + key;
        const std::optional<QString> text = textOf(settings.value(key));
        if (key != kStartPageName && key != kAccountHostName && key != kPortalHostName) {
            unknown << key;
            continue;
        }
        if (!text) {
            result.problems << badEntry(file, fullKey, QString(), QStringLiteral("不是文字"));
            continue;
        }
        if (key == kStartPageName) {
            const Checked<QUrl> url = checkStartPage(*text);
            if (url.value) {
                result.addresses.startPage = url.value;
            } else {
                result.problems << badEntry(file, fullKey, *text, url.reason);
            }
            continue;
        }
        const Checked<QString> host = checkHostAndPort(*text);
        if (!host.value) {
            result.problems << badEntry(file, fullKey, *text, host.reason);
        } else if (key == kAccountHostName) {
            result.addresses.accountServiceHost = host.value;
        } else {
            result.addresses.gamePortalHost = host.value;
        }
    }
    if (!unknown.isEmpty()) {
        result.problems << unknownKeys(file, unknown);
    }
    return result;
}

ViewSettings readViewSettings(const QString& file) {
    ViewSettings result;
    const std::optional<QString> text = entryText(file, kDrawing);
    if (text == QStringLiteral("software")) {
        result.softwareDrawing = true;
    } else if (text && text != QStringLiteral("webgl")) {
        result.problems << badEntry(file, kDrawing, *text,
                                    QStringLiteral("应为 webgl 或 software"));
    }
    return result;
}

ScanKeySetting readScanKeySetting(const QString& file) {
    ScanKeySetting result;
    const std::optional<QString> text = entryText(file, kScanKeySetting);
    if (!text) {
        return result;
    }
    const Checked<QKeyCombination> key = parseScanKey(*text);
    if (key.value) {
        result.key = *key.value;
    } else {
        result.problems << badEntry(file, kScanKeySetting, *text, key.reason);
    }
    return result;
}

Checked<QRect> checkWindArea(const QString& text, const QSize& view) {
    const QStringList parts = text.split(u',');
    const QString shape = QStringLiteral("应为 x,y,宽,高 四个整数");
    if (parts.size() != 4) {
        return {std::nullopt, shape};
    }
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok) {
            return {std::nullopt, shape};
        }
    }
    const auto [x, y, width, height] = numbers;
    if (width < kMinWindAreaSide || height < kMinWindAreaSide) {
        return {std::nullopt, QStringLiteral("宽和高至少为 %1").arg(kMinWindAreaSide)};
    }
    // In 64 bits: the sums of two large ints would wrap.
    if (x < 0 || y < 0 || qint64(x) + width > view.width() || qint64(y) + height > view.height()) {
        return {std::nullopt,
                QStringLiteral("超出游戏画面（%1 × %2）").arg(view.width()).arg(view.height())};
    }
    return {QRect(x, y, width, height), {}};
}

QString windAreaText(const QRect& area) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

WindAreaSetting readWindAreaSetting(const QString& file, const QSize& view) {
    WindAreaSetting result;
    const std::optional<QString> text = entryText(file, kWindAreaSetting);
    if (!text || text->trimmed().isEmpty()) {
        return result;
    }
    const Checked<QRect> area = checkWindArea(*text, view);
    if (area.value) {
        result.area = area.value;
    } else {
        result.problems << badEntry(file, kWindAreaSetting, *text, area.reason);
    }
    return result;
}

QString storeSettings(const QString& file, const QList<SettingChange>& changes) {
    if (changes.isEmpty()) {
        return {};
    }
    Snapshot snapshot(file);
    if (!snapshot.settings()) {
        return QStringLiteral("设置文件 %1 无法读取，设置未保存。").arg(file);
    }
    for (const SettingChange& change : changes) {
        snapshot.settings()->setValue(change.key, change.value);
    }
    if (!snapshot.storeAs(file)) {
        return QStringLiteral("无法写入设置文件 %1，设置未保存。").arg(file);
    }
    return {};
}

RememberedLogin readRememberedLogin(const QString& file) {
    RememberedLogin result;
    const Snapshot snapshot(file);
    if (!snapshot.settings()) {
        // Missing, or reported with the addresses.
        return result;
    }
    const QSettings& settings = *snapshot.settings();
    if (settings.contains(kServerGroup)) {
        const QString text = textOf(settings.value(kServerGroup)).value_or(QString());
        bool isNumber = false;
        const int number = text.toInt(&isNumber);
        for (int i = 0; isNumber && i < int(portal::kServerGroups.size()); ++i) {
            if (portal::kServerGroups[i].value == number) {
                result.serverGroup = i;
            }
        }
        if (result.serverGroup < 0) {
            result.problems << badEntry(file, kServerGroup, text,
                                        QStringLiteral("不是列表中区组的服务器编号"));
        }
    }
    if (settings.contains(kUserName)) {
        const QString name = textOf(settings.value(kUserName)).value_or(QString());
        if (name.size() > kMaxUserName || hasControlCharacters(name)) {
            result.problems << badEntry(file, kUserName, name.left(kMaxUserName),
                                        QStringLiteral("过长或含有控制字符"));
        } else {
            result.userName = name;
        }
    }
    return result;
}

QString storeRememberedLogin(const QString& file, int serverNumber, const QString& userName) {
    Snapshot snapshot(file);
    if (!snapshot.settings()) {
        // Writing now would replace what the user wrote with what could be read.
        return QStringLiteral("设置文件 %1 无法读取，未记住登录的区组和用户名。").arg(file);
    }
    QSettings& settings = *snapshot.settings();
    settings.setValue(kServerGroup, serverNumber);
    if (userName.size() <= kMaxUserName && !hasControlCharacters(userName)) {
        settings.setValue(kUserName, userName);
    } else {
        settings.remove(kUserName);
    }
    if (!snapshot.storeAs(file)) {
        return QStringLiteral("无法写入设置文件 %1，未记住登录的区组和用户名。").arg(file);
    }
    return {};
}

RememberedAccounts readRememberedAccounts(const QString& file) {
    RememberedAccounts result;
    const Snapshot snapshot(file);
    if (!snapshot.settings()) {
        return result;
    }
    QSettings& settings = *snapshot.settings();
    // The stored size is the file's word only: never more entries than kept.
    const int size = std::clamp(settings.beginReadArray(kAccounts), 0, kMaxAccounts);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        if (!settings.contains(kAccountGroup) && !settings.contains(kAccountName)) {
            continue;  // the size said more than there are
        }
        const QString entry = QStringLiteral("%1/%2").arg(kAccounts).arg(i + 1);
        const QString groupText = textOf(settings.value(kAccountGroup)).value_or(QString());
        const QString name = textOf(settings.value(kAccountName)).value_or(QString());
        bool isNumber = false;
        const int number = groupText.toInt(&isNumber);
        if (!isNumber || !isListedServer(number)) {
            result.problems << badEntry(file, entry + u'/' + kAccountGroup, groupText,
                                        QStringLiteral("不是列表中区组的服务器编号"));
            continue;
        }
        if (!isStorableName(name)) {
            result.problems << badEntry(file, entry + u'/' + kAccountName, name.left(kMaxUserName),
                                        QStringLiteral("为空、过长或含有控制字符"));
            continue;
        }
        const Account account{number, name};
        if (!result.accounts.contains(account)) {
            result.accounts << account;
        }
    }
    settings.endArray();
    return result;
}

QString storeRememberedAccounts(const QString& file, const QList<Account>& accounts) {
    Snapshot snapshot(file);
    if (!snapshot.settings()) {
        return QStringLiteral("设置文件 %1 无法读取，未保存记住的账号列表。").arg(file);
    }
    QSettings& settings = *snapshot.settings();
    settings.remove(kAccounts);
    settings.beginWriteArray(kAccounts);
    int i = 0;
    for (const Account& a : accounts) {
        if (i == kMaxAccounts || !isListedServer(a.serverNumber) || !isStorableName(a.userName)) {
            continue;
        }
        settings.setArrayIndex(i++);
        settings.setValue(kAccountGroup, a.serverNumber);
        settings.setValue(kAccountName, a.userName);
    }
    settings.endArray();
    if (!snapshot.storeAs(file)) {
        return QStringLiteral("无法写入设置文件 %1，未保存记住的账号列表。").arg(file);
    }
    return {};
}

}  // namespace app
