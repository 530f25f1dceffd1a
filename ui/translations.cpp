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
    auto* qt = new QTranslator(&application);
    // "qt" is the catalogue that loads those of Qt's modules.
    if (!qt->load(chinese, QStringLiteral("qt"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}

}  // namespace ui
