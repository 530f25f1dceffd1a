# X11 backend: the global hot key, grabbed on Qt's own xcb connection.
add_library(platform_backend STATIC
    ${CMAKE_CURRENT_LIST_DIR}/../hotkey.h
    ${CMAKE_CURRENT_LIST_DIR}/hotkey_x11.cpp
)
target_include_directories(platform_backend PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_backend PUBLIC Qt6::Gui PRIVATE X11::xcb)
