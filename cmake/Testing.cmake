# Test helpers: every test is labelled "unit" (no display) or "gui" (needs an X server).
find_package(GTest REQUIRED)

# morvath_test(<name> LABEL unit|gui [QT_MAIN] SOURCES ... LIBS ...)
# QT_MAIN: the test runs inside a QApplication (tests/support/qt_test_main.cpp).
function(morvath_test name)
    cmake_parse_arguments(T "QT_MAIN" "LABEL" "SOURCES;LIBS" ${ARGN})
    if(T_QT_MAIN)
        add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/qt_test_main.cpp)
        target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Widgets GTest::gtest GTest::gmock)
    else()
        add_executable(${name} ${T_SOURCES})
        target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL})
    if(T_LABEL STREQUAL "unit")
        # Collected into the target "unit_tests" (tests/CMakeLists.txt).
        set_property(GLOBAL APPEND PROPERTY MORVATH_UNIT_TEST_TARGETS ${name})
    endif()
    if(T_LABEL STREQUAL "gui")
        # The web engine refuses to start as root with its sandbox on; tests only.
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1;QT_QPA_PLATFORM=xcb"
            TIMEOUT 300)
    else()
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120)
    endif()
endfunction()
