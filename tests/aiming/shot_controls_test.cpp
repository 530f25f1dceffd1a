// Each of the solver's shots pairs with its own label and attack button: the two
// lists are kept in the same order, and a slip would show one shot's result under
// another's caption and fire it with another's button.
#include <gtest/gtest.h>

#include "solver/shot_solver.h"
#include "support/qstring_print.h"
#include "ui/shot_controls.h"

namespace {

TEST(ShotControls, EachShotHasItsOwnLabelAndButton) {
    ASSERT_EQ(ui::kShotControls.size(), solver::kShots.size());
    for (std::size_t i = 0; i < solver::kShots.size(); ++i) {
        const solver::ShotRow& shot = solver::kShots[i];
        QString label, attack;
        if (shot.kind == solver::ShotKind::FixedAnglePower) {
            label = QStringLiteral("Power%1Label").arg(shot.angle);
            attack = QStringLiteral("Power%1Attack").arg(shot.angle);
        } else {
            const char* throwName = shot.throwKind == solver::ThrowKind::High   ? "High"
                                    : shot.throwKind == solver::ThrowKind::Half ? "Half"
                                                                                : "Small";
            label = QStringLiteral("%1ThrowAngleLabel").arg(QLatin1String(throwName));
            attack = QStringLiteral("%1ThrowAttack").arg(QLatin1String(throwName));
        }
        EXPECT_EQ(ui::roleName(ui::kShotControls[i].label), label) << i;
        EXPECT_EQ(ui::roleName(ui::kShotControls[i].attack), attack) << i;
    }
}

}  // namespace
