# Screen capture and the global F3 hot key; both need an X server.
morvath_test(platform_capture_test LABEL gui QT_MAIN SOURCES capture_screen_test.cpp
    LIBS platform_capture)
morvath_test(platform_hotkey_test LABEL gui QT_MAIN SOURCES hotkey_x11_test.cpp
    LIBS platform_backend X11::xcb)
