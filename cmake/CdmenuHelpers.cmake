# cdmenu_module(NAME SOURCES ... [DEPS ...] [LIBS ...])
# One static library per folder of src/, with src/ as the include root. Every module joins
# cdmenu_core, the library of everything but the GUI.
function(cdmenu_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY CDMENU_MODULES ${name})
endfunction()

# cdmenu_test(NAME SOURCES ... LIBS ...): a GoogleTest executable registered with CTest,
# run in the folder of its sources so fixtures are found by relative path.
function(cdmenu_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CDMENU_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CDMENU_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 60)
endfunction()
