# What `cmake --install` lays out under the prefix, and the Debian package made of it (CPack):
#   bin/orvo                                       the game
#   share/orvo/assets/                             its shaders, font, models and textures
#   share/applications/<id>.desktop                the desktop entry
#   share/icons/hicolor/NxN/apps/orvo.png          the icon at the sizes desktops ask for
#   share/metainfo/<id>.metainfo.xml               the AppStream metadata
# The game finds share/orvo from its own folder (src/framework/GameFolders.h), so the layout of
# bin/ and share/orvo/ is fixed here rather than taken from GNUInstallDirs.

# The component id, reverse-DNS, which names the desktop entry and the metadata.
set(ORVO_APP_ID io.orvo.racing)
# The project has no public page yet: a name under the reserved .invalid domain stands in.
set(ORVO_HOMEPAGE "https://orvo.invalid/" CACHE STRING "The game's homepage, named in its AppStream metadata")
set(ORVO_CONTACT "ORVO developers <packages@orvo.invalid>" CACHE STRING "The package maintainer")

install(TARGETS orvo RUNTIME DESTINATION bin)
install(DIRECTORY ${ORVO_RUNTIME_DIR}/assets DESTINATION share/orvo)
install(DIRECTORY ${ORVO_RUNTIME_DIR}/icons/ DESTINATION share/icons)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/orvo.desktop DESTINATION share/applications RENAME ${ORVO_APP_ID}.desktop)
set(ORVO_DEVELOPER_ID io.orvo)
configure_file(${PROJECT_SOURCE_DIR}/desktop/orvo.metainfo.xml.in ${PROJECT_BINARY_DIR}/${ORVO_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${ORVO_APP_ID}.metainfo.xml DESTINATION share/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvo)
set(CPACK_PACKAGE_VENDOR "ORVO developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time 3-D racing game: one car, one circuit, against the clock")
set(CPACK_PACKAGE_CONTACT "${ORVO_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVO_HOMEPAGE}")
# The libraries the game links come from dpkg-shlibdeps; what it loads at run time instead of
# linking (the Vulkan driver) is named here: without one, no GPU qualifies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mesa-vulkan-drivers | vulkan-icd")
set(CPACK_STRIP_FILES ON)
include(CPack)
