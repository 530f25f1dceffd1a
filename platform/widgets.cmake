# The Qt implementation of the window interface, over the real widgets.
add_library(platform_widgets STATIC
    qt_ui.h qt_ui.cpp
    outer_size.h outer_size.cpp
    silent_page.h silent_page.cpp
)
target_include_directories(platform_widgets PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_widgets PUBLIC platform_core platform_canvas Qt6::Widgets Qt6::WebEngineWidgets)
