# GoogleTest for the unit tests. A native build takes the installed package; a cross build needs
# it compiled by the cross compiler, from the sources that Debian's googletest package ships;
# they define the GTest:: targets too.
if(CMAKE_CROSSCOMPILING)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
