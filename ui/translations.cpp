#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool useChineseTexts(QCoreApplication& application) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    // Whatever the session's locale: the web engine takes its language from here.
    QLocale::setDefault(chinese);
    // "qt" loads the catalogues of Qt's base modules; the web engine's (its menu's
    // actions) is one of its own.
    bool all = true;
    for (const char* catalogue : {"qt", "qtwebengine"}) {
        auto* translator = new QTranslator(&application);
        if (translator->load(chinese, QString::fromLatin1(catalogue), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
        } else {
            delete translator;
            all = false;
        }
    }
    return all;
}

}  // namespace ui
