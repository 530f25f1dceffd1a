# The marker pictures, embedded from resources/markers (regenerate them with the
# target regenerate_markers after editing the pixel art in make_markers.py).
set(MARKER_DIR ${PROJECT_SOURCE_DIR}/resources/markers)
add_library(locator_markers STATIC markers.h markers.cpp)
qt_add_resources(locator_markers marker_pictures
    PREFIX /markers
    BASE ${MARKER_DIR}
    FILES ${MARKER_DIR}/edge_marker.gif ${MARKER_DIR}/self_marker.gif ${MARKER_DIR}/target_marker.gif
)
target_include_directories(locator_markers PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(locator_markers PUBLIC Qt6::Core)

find_package(Python3 QUIET COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_custom_target(regenerate_markers
        COMMAND Python3::Interpreter ${MARKER_DIR}/make_markers.py ${MARKER_DIR}
        COMMENT "Writing the marker pictures from their pixel art"
        VERBATIM)
endif()

# Marking by mouse press; needs the shot solver for the results it refreshes.
if(TARGET solver)
    add_library(locator_marking STATIC marking.h marking.cpp)
    target_include_directories(locator_marking PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(locator_marking PUBLIC locator_markers solver platform_core)
endif()
