#include <gtest/gtest.h>

#include <QStringList>

#include "app/control_routes.h"

namespace {

using app::ControlEvent;
using app::ControlRoutes;
using ui::Control;

TEST(ControlRoutes, EachEventOfAControlHasOneHandler) {
    ControlRoutes routes;
    QStringList ran;
    EXPECT_TRUE(routes.add(ControlEvent::Clicked, Control::LoginButton, [&] { ran << "login"; }));
    EXPECT_TRUE(
        routes.add(ControlEvent::ReturnPressed, Control::PasswordBox, [&] { ran << "enter"; }));
    // A second handler for a routed pair is refused; the first one stays.
    EXPECT_FALSE(routes.add(ControlEvent::Clicked, Control::LoginButton, [&] { ran << "twice"; }));

    EXPECT_TRUE(routes.dispatch(ControlEvent::Clicked, Control::LoginButton));
    EXPECT_TRUE(routes.dispatch(ControlEvent::ReturnPressed, Control::PasswordBox));
    // Same control, other event; other control, same event: no route.
    EXPECT_FALSE(routes.dispatch(ControlEvent::ReturnPressed, Control::LoginButton));
    EXPECT_FALSE(routes.dispatch(ControlEvent::Clicked, Control::HelpButton));
    EXPECT_EQ(ran, (QStringList{"login", "enter"}));
}

TEST(ControlRoutes, AHandlerCanDispatchNestedEvents) {
    // A slider step writes the wind box, whose change is routed before the write
    // returns: the nested handler runs inside the outer one.
    ControlRoutes routes;
    QStringList ran;
    routes.add(ControlEvent::ContentChanged, Control::WindBox, [&] { ran << "refresh"; });
    routes.add(ControlEvent::SliderMoved, Control::WindSlider, [&] {
        ran << "write";
        routes.dispatch(ControlEvent::ContentChanged, Control::WindBox);
        ran << "sign";
        routes.dispatch(ControlEvent::ContentChanged, Control::WindBox);
    });
    EXPECT_TRUE(routes.dispatch(ControlEvent::SliderMoved, Control::WindSlider));
    EXPECT_EQ(ran, (QStringList{"write", "refresh", "sign", "refresh"}));
}

}  // namespace
