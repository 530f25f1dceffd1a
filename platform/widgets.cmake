# The Qt implementation of the window interface, over the real widgets.
add_library(platform_widgets STATIC
    qt_ui.h qt_ui.cpp
    outer_size.h outer_size.cpp
)
target_include_directories(platform_widgets PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_widgets PUBLIC platform_core platform_canvas platform_web_page
    Qt6::Widgets Qt6::WebEngineWidgets)

# The page class of every web view: the rules for the untrusted content it shows.
add_library(platform_web_page STATIC untrusted_page.h untrusted_page.cpp)
target_include_directories(platform_web_page PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_web_page PUBLIC Qt6::WebEngineWidgets)
