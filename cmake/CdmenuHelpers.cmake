# cdmenu_module(NAME [DEPS ...] [LIBS ...])
# One library per folder of src/, made of the folder's .cpp files, with src/ as the include
# root. Every module joins cdmenu_core, the library of everything but the GUI.
function(cdmenu_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY CDMENU_MODULES ${name})
endfunction()

# cdmenu_tests(MODULE [LIBS ...]): one GoogleTest executable, test_<module>, made of the
# folder's *_test.cpp files, registered with CTest and run in the folder of its sources so
# fixtures are found by relative path.
function(cdmenu_tests module)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT sources)
    return()
  endif()
  set(name test_${module})
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE cdmenu_${module} ${ARG_LIBS}
                        GTest::gmock GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    CDMENU_SOURCE_DIR="${CMAKE_SOURCE_DIR}" CDMENU_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
                       DISCOVERY_TIMEOUT 120)
endfunction()

# cdmenu_tool_library(NAME FOLDER [DEPS ...]): one library of cdmenu-tool, made of the .cpp
# files of src/tool/FOLDER, over everything but the GUI.
function(cdmenu_tool_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC cdmenu_core ${ARG_DEPS})
endfunction()
