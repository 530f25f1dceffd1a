# Files only the user may read (the saved page, the login answer dump).
add_library(platform_files STATIC private_files.h private_files.cpp)
target_include_directories(platform_files PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_files PUBLIC Qt6::Core)

# The blocking HTTP client of the login and the page entry, with its cookie jar.
add_library(platform_http STATIC
    http_client.h http_client.cpp
    cookie_jar.h cookie_jar.cpp
    input_blocker.h input_blocker.cpp
)
target_include_directories(platform_http PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_http PUBLIC Qt6::Network)

# Shares that jar with the game view's web engine profile.
add_library(platform_web_cookies STATIC cookie_bridge.h cookie_bridge.cpp)
target_include_directories(platform_web_cookies PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(platform_web_cookies PUBLIC platform_http Qt6::WebEngineWidgets)
