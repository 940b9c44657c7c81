# Installing the program and what goes beside it, and its Debian package (CPack).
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
install(FILES data/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page and the changelog are installed compressed, as Debian wants them; -n keeps the
# name and time out of the gzip header, so that the same source always gives the same bytes.
find_program(VORTELLE_GZIP gzip REQUIRED)
set(compressed_docs)
foreach(doc ${PROJECT_SOURCE_DIR}/man/vortelle.6 ${PROJECT_SOURCE_DIR}/data/debian/changelog)
  get_filename_component(name ${doc} NAME)
  if(name STREQUAL changelog)
    set(name changelog.Debian)
  endif()
  set(out ${PROJECT_BINARY_DIR}/docs/${name})
  add_custom_command(OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${doc} ${out}
    COMMAND ${VORTELLE_GZIP} -9nf ${out}
    DEPENDS ${doc} VERBATIM)
  list(APPEND compressed_docs ${out}.gz)
endforeach()
add_custom_target(vortelle_docs ALL DEPENDS ${compressed_docs})
install(FILES ${PROJECT_BINARY_DIR}/docs/vortelle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/docs/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog's newest entry must name the version being packaged.
file(STRINGS data/debian/changelog newest_entry LIMIT_COUNT 1)
set(VORTELLE_DEB_RELEASE 1)
if(NOT newest_entry MATCHES "^vortelle \\(${PROJECT_VERSION}-${VORTELLE_DEB_RELEASE}\\) ")
  message(FATAL_ERROR "data/debian/changelog starts with \"${newest_entry}\", not with version "
    "${PROJECT_VERSION}-${VORTELLE_DEB_RELEASE}: add an entry for it")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortelle)
set(CPACK_PACKAGE_VENDOR "The vortelle developers")
set(CPACK_PACKAGE_CONTACT "The vortelle developers <vortelle@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "swarms of points circling heavy clumps in 3-D")
set(CPACK_PACKAGE_DESCRIPTION [=[
vortelle is a small interactive particle toy for the desktop. A few heavy
clumps are scattered at random, each with a swarm of light points circling it
in a thin disc, and every redraw moves the whole scene one tick under a
pairwise pull. The points are drawn as green line segments in an OpenGL
window.

The mouse turns the scene and moves it nearer or farther; keys lay it out
afresh, choose between 1 and 9 clumps, and switch to full screen and back.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VORTELLE_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack would label the package with the build machine's architecture (dpkg --print-architecture);
# a cross build's package is for the compiler's target, which dpkg-architecture names from its GNU
# triplet.
find_program(VORTELLE_DPKG_ARCHITECTURE dpkg-architecture)
if(VORTELLE_DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(
    COMMAND ${VORTELLE_DPKG_ARCHITECTURE} -t${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
# The library packages come from what the binary links: freeglut, libGL and libGLU.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Lintian's overrides go into the package only, not into an install made with cmake --install.
set(CPACK_INSTALLED_DIRECTORIES
  "${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides;usr/share/lintian/overrides")
include(CPack)
