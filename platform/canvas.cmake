# The overlay canvas widget: a retained image that takes GIF pictures and reports
# mouse presses.
add_library(platform_canvas STATIC canvas.h canvas.cpp)
target_include_directories(platform_canvas PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_canvas PUBLIC Qt6::Widgets)
