# Installation and the Debian package: the two programs in bin/, their manual pages in
# share/man/man1 (compressed, as Debian keeps them) and the starter memory in share/mellork/.
install(TARGETS mellork mellork-memory RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/CHATDATA.TXT DESTINATION ${CMAKE_INSTALL_DATADIR}/mellork)

foreach(page mellork.1 mellork-memory.1)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/man/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page} VERBATIM)
  list(APPEND MELLORK_MAN_PAGES ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MELLORK_MAN_PAGES})
install(FILES ${MELLORK_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(MELLORK_MAINTAINER "Mellork developers <mellork@localhost>" CACHE STRING "The Debian package's maintainer")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mellork)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console chat partner that learns from every conversation")
set(CPACK_PACKAGE_DESCRIPTION "Mellork answers every line from its memory of earlier conversations and adds \
all that is said to that memory. mellork-memory imports, exports, checks and explains the memory.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MELLORK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
