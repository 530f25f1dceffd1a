// main() for tests that need a QApplication (widgets, web engine, event loop).
#include <QApplication>

#include <gtest/gtest.h>

#include "ui/rendering.h"

int main(int argc, char** argv) {
    // The tests draw as the program does.
    ui::applyChosenRendering();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
