# Screen capture for the minimap scan (Qt GUI, no widgets).
add_library(platform_capture STATIC screen_capture.h screen_capture.cpp)
target_include_directories(platform_capture PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_capture PUBLIC Qt6::Gui)
