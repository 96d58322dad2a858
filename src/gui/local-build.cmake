# Until the top-level CMakeLists.txt adds the front end itself, a build folder can take it in
# with: cmake -S . -B build-gui -DCMAKE_PROJECT_INCLUDE=$PWD/src/gui/local-build.cmake
# (read right after the top-level project(): the folders do not rely on its later settings).
add_subdirectory(${CMAKE_SOURCE_DIR}/src/gui)
add_subdirectory(${CMAKE_SOURCE_DIR}/tools/page_view_floor)
if(NOT DEFINED CDMENU_TESTS OR CDMENU_TESTS)
  enable_testing()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/gui)
endif()
