# ns per scan pass over a 315 x 120 capture.
add_executable(bench_locator_scan ${CMAKE_CURRENT_LIST_DIR}/scan_bench.cpp)
target_include_directories(bench_locator_scan PRIVATE
    ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(bench_locator_scan PRIVATE locator_scan_core benchmark::benchmark)

# Instructions per pass: a plain driver to run under callgrind.
add_executable(bench_locator_scan_ir ${CMAKE_CURRENT_LIST_DIR}/scan_ir_driver.cpp)
target_include_directories(bench_locator_scan_ir PRIVATE
    ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(bench_locator_scan_ir PRIVATE locator_scan_core)
set_target_properties(bench_locator_scan bench_locator_scan_ir PROPERTIES AUTOMOC OFF)
