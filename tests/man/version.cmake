# cmake -DPAGE=man/vortelle.6 -DVERSION=1.0.0 -P version.cmake: fails unless the manual page's
# .Os line names exactly that version. The page is installed as it is in the tree, so the footer
# that man shows is this line.
file(STRINGS ${PAGE} os_lines REGEX "^\\.Os")
if(NOT os_lines STREQUAL ".Os vortelle ${VERSION}")
  message(FATAL_ERROR "${PAGE} says \"${os_lines}\", not \".Os vortelle ${VERSION}\": "
    "the page's version must be the project's in CMakeLists.txt")
endif()
