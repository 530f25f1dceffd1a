#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <map>

#include "app/settings_file.h"

// A test's own XDG_CONFIG_HOME with the settings file in its place.
namespace testing_support {

class SettingsFolder : public ::testing::Test {
protected:
    // Writes the settings file (mode 0600, as the program writes it) and returns
    // its path.
    QString write(const QByteArray& content) {
        const QString path = app::settingsFilePath(folder.path(), QString());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every entry of an INI file, by its full key.
    static std::map<QString, QString> entries(const QString& path) {
        QSettings settings(path, QSettings::IniFormat);
        std::map<QString, QString> all;
        for (const QString& key : settings.allKeys()) {
            all[key] = settings.value(key).toString();
        }
        return all;
    }
    QTemporaryDir folder;
};

}  // namespace testing_support
