#pragma once

// Every fixed-angle shot of the aiming panel, in the power table's column order
// (solver::kFixedAngles), named once: its angle, the design names of its caption
// ("<angle>定角力度="), result label and attack button, the button's parent (the
// panel, or the window itself for the one drawn over the panel's edge), and the
// three widgets' places (x, y, width, height within the parent). Its roles
// (Power<angle>Caption, Power<angle>Label, Power<angle>Attack), their design names,
// the window's layout rows and the pairing with the solver's result all follow from
// this list; a new shot is one row here and one column of the power table.
//
//   X(angle, caption name, label name, attack name, attack parent,
//     caption x, y, w, h, label x, y, w, h, attack x, y, w, h)
#define MORVATH_FIXED_ANGLE_SHOTS(X)                                                              \
    X(60, "标签7", "标签60", "按钮11", Panel, 590, 18, 67, 11, 661, 18, 39, 15, 704, 16, 50, 17)  \
    X(65, "标签10", "标签65", "按钮10", Panel, 590, 38, 67, 14, 661, 38, 39, 15, 704, 38, 50, 17) \
    X(30, "标签6", "标签30", "按钮8", Panel, 398, 12, 67, 11, 469, 10, 39, 15, 513, 8, 50, 17)    \
    X(45, "标签5", "标签45", "按钮9", Window, 398, 27, 67, 11, 469, 25, 39, 15, 519, 53, 50, 17)  \
    X(50, "标签4", "标签50", "按钮7", Panel, 398, 42, 67, 11, 469, 41, 39, 15, 513, 42, 50, 17)
