#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include <map>

#include "ui/ui.h"

namespace {

// Widgets are told apart by their design name within one window (the help
// window's share names with the login row's), so each must be there and unique.
TEST(Controls, DesignNamesAreUniqueWithinTheirWindow) {
    int n = 0;
    const ui::Control* all = ui::allControls(&n);
    ASSERT_EQ(n, 76);
    std::map<ui::Window, QSet<QString>> names;
    for (int i = 0; i < n; ++i) {
        const QString name = ui::controlName(all[i]);
        EXPECT_FALSE(name.isEmpty()) << ui::roleName(all[i]).toStdString();
        QSet<QString>& taken = names[ui::windowOf(all[i])];
        EXPECT_FALSE(taken.contains(name)) << name.toStdString();
        taken.insert(name);
    }
    EXPECT_EQ(names[ui::Window::HelpWindow].size(), 3);
    EXPECT_EQ(names[ui::Window::SettingsWindow].size(), 22);
}

}  // namespace
