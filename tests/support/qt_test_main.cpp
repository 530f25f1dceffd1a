// main() for tests that need a QApplication (widgets, web engine, event loop).
#include <QApplication>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include "ui/rendering.h"
#include "ui/translations.h"

int main(int argc, char** argv) {
    // The tests draw as the program does.
    const ui::RenderingPlan rendering = ui::applyChosenRendering();
    QApplication app(argc, argv);
    // Qt's own texts as the program shows them.
    ui::useChineseTexts(app);
    // Quiet as the program: the engine's description of its set-up is no news.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    // As the program, the web engine starts before any web view, so that pages get
    // WebGL; tests without a display (offscreen) show none and start no engine.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        ui::startWebEngine(rendering);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
