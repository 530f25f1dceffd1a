# Hand marking: the press sequences (no display), the marker pictures and the
# canvas that draws them.
if(TARGET locator_marking)
    morvath_test(marking_sequences_test LABEL unit
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/marking_sequences_test.cpp
        LIBS locator_marking)
endif()
morvath_test(markers_pictures_test LABEL unit QT_MAIN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/markers_pictures_test.cpp
    LIBS locator_markers Qt6::Gui)
morvath_test(canvas_drawing_test LABEL gui QT_MAIN
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_drawing_test.cpp
    LIBS platform_canvas locator_markers)
