morvath_test(locator_scan_pass_test LABEL unit SOURCES scan_pass_test.cpp LIBS locator_scan_core)
morvath_test(locator_minimap_scan_test LABEL unit SOURCES scan_minimap_test.cpp
    LIBS locator_scan locator_markers)
