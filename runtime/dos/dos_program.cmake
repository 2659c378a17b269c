# The Mellork target: MELLORK.COM, the DOS program, built from the same sources as a build of its
# own in dos/ under this build tree, with the compiler of toolchain.cmake. It is not part of the
# default build; `cmake --build build --target Mellork` makes build/dos/MELLORK.COM, and puts the
# DOS starter memory data/dos/CHATDATA.TXT beside it.
include(ExternalProject)
ExternalProject_Add(Mellork
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/dos
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_LIST_DIR}/toolchain.cmake
    -DCMAKE_BUILD_TYPE=MinSizeRel
    -DMELLORK_PLATFORM=dos
    -DMELLORK_TESTS=OFF
    -DMELLORK_WERROR=${MELLORK_WERROR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  EXCLUDE_FROM_ALL ON)
ExternalProject_Add_Step(Mellork starter_memory
  COMMAND ${CMAKE_COMMAND} -E copy
    ${PROJECT_SOURCE_DIR}/data/dos/CHATDATA.TXT ${CMAKE_BINARY_DIR}/dos/CHATDATA.TXT
  DEPENDEES build
  DEPENDS ${PROJECT_SOURCE_DIR}/data/dos/CHATDATA.TXT)
