# Minimap scan: a pure pixel core (no Qt) and the F3 scan that drives it.
add_library(locator_scan_core STATIC
    ${CMAKE_CURRENT_LIST_DIR}/scan_image.h ${CMAKE_CURRENT_LIST_DIR}/scan_image.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan_pass.h ${CMAKE_CURRENT_LIST_DIR}/scan_pass.cpp
)
target_include_directories(locator_scan_core PUBLIC ${PROJECT_SOURCE_DIR})
# Plain C++: keep Qt's code generators away from it.
set_target_properties(locator_scan_core PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)

# The F3 scan: capture, passes, then the same marking as a pair of mouse presses.
add_library(locator_scan STATIC
    ${CMAKE_CURRENT_LIST_DIR}/minimap_scan.h ${CMAKE_CURRENT_LIST_DIR}/minimap_scan.cpp
)
target_include_directories(locator_scan PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(locator_scan PUBLIC
    locator_scan_core locator_marking solver platform_capture platform_core)
