# Test helpers. Every test carries one label that says what it needs:
#   unit     no display;
#   gui      an X server (scripts/test.sh: Xvfb);
#   wm       an X server with a window manager and a compositor (scripts/with-wm.sh);
#   wayland  a Wayland compositor, no X (scripts/with-weston.sh);
#   hidpi    an X server large enough for scale factor 2 (scripts/test.sh);
#   gnome    GNOME's mutter, headless, with XWayland (scripts/with-mutter.sh); each
#            test sets QT_QPA_PLATFORM to wayland (native) or xcb (XWayland).
find_package(GTest REQUIRED)

# Test helpers (tests/support/) are included as "support/...", bench helpers
# (bench/support/) as "bench_support/...", each from a root in the build folder
# that holds only that one folder. tests/ and bench/ themselves are never on the
# include path, so "locator/..." always means the product's own folder.
set(MORVATH_TEST_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include_roots/tests)
set(MORVATH_BENCH_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include_roots/bench)
file(MAKE_DIRECTORY ${MORVATH_TEST_INCLUDE_ROOT} ${MORVATH_BENCH_INCLUDE_ROOT})
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tests/support ${MORVATH_TEST_INCLUDE_ROOT}/support SYMBOLIC)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/bench/support ${MORVATH_BENCH_INCLUDE_ROOT}/bench_support
    SYMBOLIC)

# The environment a test of `label` runs with, as a list in `out`; `extra` entries
# (VAR=value) are added after it.
function(morvath_test_environment out label extra)
    if(label STREQUAL "unit")
        set(env "QT_QPA_PLATFORM=offscreen")
    else()
        # The web engine refuses to start as root with its sandbox on; tests only.
        # No session bus unless a test brings its own (tests/app/with_keyring.sh):
        # the keyring is never the user's, and none is started on demand.
        set(env "QTWEBENGINE_DISABLE_SANDBOX=1" "DBUS_SESSION_BUS_ADDRESS=disabled:")
        if(label STREQUAL "wayland")
            list(APPEND env "QT_QPA_PLATFORM=wayland")
        elseif(label STREQUAL "gnome")
            # Both ways a GNOME session runs the program; each test names its own.
        else()
            list(APPEND env "QT_QPA_PLATFORM=xcb")
        endif()
        if(label STREQUAL "hidpi")
            list(APPEND env "QT_SCALE_FACTOR=2")
        endif()
    endif()
    list(APPEND env ${extra})
    set(${out} "${env}" PARENT_SCOPE)
endfunction()

# morvath_test(<name> LABEL unit|gui|wm|wayland|hidpi|gnome [QT_MAIN] SOURCES ... LIBS ...
#              [PREFIX command ...] [ARGS ...])
# QT_MAIN: the test runs inside a QApplication (tests/support/qt_test_main.cpp).
# PREFIX: the test runs under this command (e.g. a script that gives it a session);
# ARGS: arguments for the test program.
function(morvath_test name)
    cmake_parse_arguments(T "QT_MAIN" "LABEL" "SOURCES;LIBS;PREFIX;ARGS" ${ARGN})
    # The mains and their precompiled headers come from tests/support/.
    if(T_QT_MAIN)
        set(main morvath_qt_test_main)
    else()
        set(main morvath_unit_test_main)
    endif()
    add_executable(${name} ${T_SOURCES})
    # moc only for a test that declares Qt objects of its own: for the others its
    # step is wasted, and its empty source would still load the precompiled header.
    set(declares_qt_objects OFF)
    foreach(source ${T_SOURCES})
        get_filename_component(path ${source} ABSOLUTE)
        file(STRINGS ${path} qt_declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(qt_declarations)
            set(declares_qt_objects ON)
        endif()
    endforeach()
    set_target_properties(${name} PROPERTIES AUTOMOC ${declares_qt_objects})
    target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest)
    target_precompile_headers(${name} REUSE_FROM ${main})
    # -fPIC as the mains' header was made with; Qt gives it to the programs that
    # use Qt, the others would get -fPIE and have no use of the header.
    target_compile_options(${name} PRIVATE -fPIC)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${MORVATH_TEST_INCLUDE_ROOT})
    add_test(NAME ${name} COMMAND ${T_PREFIX} $<TARGET_FILE:${name}> ${T_ARGS})
    morvath_test_environment(env ${T_LABEL} "")
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${env}")
    # For the build summary: which test groups this build has.
    set_property(GLOBAL APPEND PROPERTY MORVATH_TEST_LABELS ${T_LABEL})
    if(T_LABEL STREQUAL "unit")
        set_tests_properties(${name} PROPERTIES TIMEOUT 120)
        # Collected into the target "unit_tests" (tests/CMakeLists.txt).
        set_property(GLOBAL APPEND PROPERTY MORVATH_UNIT_TEST_TARGETS ${name})
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    endif()
endfunction()

# morvath_test_again(<name> TEST <test target> LABEL gui|wm|wayland|hidpi|gnome
#                    [FILTER <gtest filter>] [ENV VAR=value ...] [PREFIX command ...])
# Runs a built GUI test once more on another desktop or session, e.g. the aiming
# tests at scale factor 2, or the smoke test under Wayland.
function(morvath_test_again name)
    cmake_parse_arguments(T "" "TEST;LABEL;FILTER" "ENV;PREFIX" ${ARGN})
    set(args)
    if(T_FILTER)
        set(args "--gtest_filter=${T_FILTER}")
    endif()
    add_test(NAME ${name} COMMAND ${T_PREFIX} $<TARGET_FILE:${T_TEST}> ${args})
    morvath_test_environment(env ${T_LABEL} "${T_ENV}")
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} ENVIRONMENT "${env}" TIMEOUT 300)
    set_property(GLOBAL APPEND PROPERTY MORVATH_TEST_LABELS ${T_LABEL})
endfunction()
