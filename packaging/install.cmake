# The installed layout (cmake --install) and the Debian package (cpack -G DEB):
#   bin/vemora
#   share/vemora/                     the sample files, the installed program's own folder
#   share/applications/vemora.desktop
#   share/icons/hicolor/NxN/apps/vemora.png
#   share/metainfo/org.vemora.Vemora.metainfo.xml

include(GNUInstallDirs)

install(TARGETS vemora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VEMORA_EXAMPLES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vemora)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/vemora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/org.vemora.Vemora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon theme's sizes, made from the program's own icon when the program is built.
add_executable(vemora_icon_sizes ${CMAKE_SOURCE_DIR}/packaging/icon_sizes.cpp)
target_link_libraries(vemora_icon_sizes PRIVATE Qt6::Gui)
set(VEMORA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(VEMORA_ICON_THEME ${CMAKE_BINARY_DIR}/icons/hicolor)
set(VEMORA_ICON_FILES)
foreach(size IN LISTS VEMORA_ICON_SIZES)
    list(APPEND VEMORA_ICON_FILES ${VEMORA_ICON_THEME}/${size}x${size}/apps/vemora.png)
endforeach()
add_custom_command(OUTPUT ${VEMORA_ICON_FILES}
    COMMAND vemora_icon_sizes ${CMAKE_SOURCE_DIR}/resources/icon.png ${VEMORA_ICON_THEME}
            ${VEMORA_ICON_SIZES}
    DEPENDS vemora_icon_sizes ${CMAKE_SOURCE_DIR}/resources/icon.png
    COMMENT "Making the icon at the theme's sizes")
add_custom_target(vemora_icons ALL DEPENDS ${VEMORA_ICON_FILES})
install(DIRECTORY ${VEMORA_ICON_THEME} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(VEMORA_PACKAGE_CONTACT "Vemora maintainers <maintainers@vemora.invalid>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vemora)
set(CPACK_PACKAGE_VENDOR Vemora)
set(CPACK_PACKAGE_CONTACT ${VEMORA_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graphs on a raster picture at an exact physical scale")
set(CPACK_PACKAGE_DESCRIPTION "Vemora draws graphs on a raster picture at an exact physical \
scale: a centimetre of the sheet is a centimetre on the screen, on paper and in a report. The \
interface is in Russian.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The program's look is set in DejaVu Sans Condensed; Qt's own dialogs speak Russian with the
# translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-dejavu-extra, qt6-translations-l10n")
include(CPack)
