# Key hold services: a waiter that keeps events flowing (Qt Core only) and the
# sender that presses SPACE into a web view.
add_library(platform_wait STATIC pumping_waiter.h precise_wait.h precise_wait.cpp)
target_include_directories(platform_wait PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_wait PUBLIC Qt6::Core)

add_library(platform_keys STATIC key_sender.h webview_key_sender.h webview_key_sender.cpp)
target_include_directories(platform_keys PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_keys PUBLIC Qt6::Widgets Qt6::WebEngineWidgets)
