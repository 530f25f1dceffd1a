# Install rules: the program, its desktop entry, icons and AppStream metadata.
include(GNUInstallDirs)

set(METAINFO_ID "com.example.morvath_aid" CACHE STRING "AppStream component id (reverse DNS)")
set(METAINFO_HOMEPAGE "https://example.com/morvath-aid" CACHE STRING "Project home page")
set(METAINFO_PICTURES_URL "${METAINFO_HOMEPAGE}/raw/main/docs" CACHE STRING
    "Public address of the repository's docs/ pictures, for the AppStream screenshots")
set(METAINFO_DEVELOPER "Morvath aid maintainers" CACHE STRING "Developer named in AppStream")
set(METAINFO_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX licence of the program")
set(METAINFO_RELEASE_DATE ${RELEASE_DATE})

set(desktop_dir ${PROJECT_SOURCE_DIR}/resources/desktop)
configure_file(${desktop_dir}/morvath-aid.metainfo.xml.in
    ${CMAKE_CURRENT_BINARY_DIR}/morvath-aid.metainfo.xml @ONLY)

# The PNG icons are drawn from the SVG at build time.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(icon_svg ${desktop_dir}/morvath-aid.svg)
set(icon_pngs)
foreach(size 48 64 128 256)
    set(png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/morvath-aid.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${icon_svg}
        DEPENDS ${icon_svg}
        COMMENT "Icon ${size}x${size}"
        VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(morvath-aid-icons ALL DEPENDS ${icon_pngs})

install(TARGETS morvath-aid RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${desktop_dir}/morvath-aid.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/morvath-aid.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
