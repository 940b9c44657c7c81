# Installing the program and what goes beside it; debian/ packages that install.
# Included by the top CMakeLists.txt for every build that has the program.

# A packager changes only the prefix. The data files carry the program's reverse-DNS id, which
# names the desktop entry, the icon and the AppStream component alike.
include(GNUInstallDirs)
set(VORTELLE_APP_ID org.vortelle.Vortelle)
# Debian keeps games and toys out of bin/; the package's section is games to match.
set(VORTELLE_INSTALL_GAMESDIR games CACHE STRING "Where the program is installed, under the prefix")

install(TARGETS vortelle RUNTIME DESTINATION ${VORTELLE_INSTALL_GAMESDIR})
install(FILES data/${VORTELLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${VORTELLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/${VORTELLE_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same icon rendered at fixed sizes (scripts/render-icons), for menus and docks that take no SVG.
foreach(size 16 32 48 64)
  install(FILES data/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
    RENAME ${VORTELLE_APP_ID}.png)
endforeach()

# The manual page is installed compressed, as Debian wants it; -n keeps the name and time out of
# the gzip header, so that the same source always gives the same bytes. It carries its version
# as text (the test data.manual_version holds it to the project's).
find_program(VORTELLE_GZIP gzip REQUIRED)
set(page ${PROJECT_BINARY_DIR}/man/vortelle.6)
add_custom_command(OUTPUT ${page}.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/man/vortelle.6 ${page}
  COMMAND ${VORTELLE_GZIP} -9nf ${page}
  DEPENDS ${PROJECT_SOURCE_DIR}/man/vortelle.6 VERBATIM)
add_custom_target(vortelle_docs ALL DEPENDS ${page}.gz)
install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian changelog's newest entry must name the version being built; a tarball without
# debian/ has nothing to check.
set(changelog ${PROJECT_SOURCE_DIR}/debian/changelog)
if(EXISTS ${changelog})
  file(STRINGS ${changelog} newest_entry LIMIT_COUNT 1)
  if(NOT newest_entry MATCHES "^vortelle \\(${PROJECT_VERSION}-[0-9]+\\) ")
    message(FATAL_ERROR "debian/changelog starts with \"${newest_entry}\", not with version "
      "${PROJECT_VERSION}-N: add an entry for it")
  endif()
endif()
