# Build helpers: one static library per group of source folders, one test binary per test folder.

# vp_library(NAME DIRS dir... [DEPS lib...]): every .cpp in the DIRS (non-recursive) becomes
# static library NAME; the repository root and the generated headers are on its include path
# (in the build; an installed copy has its headers under include/, see cmake/VpInstall.cmake).
function(vp_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(dir ${ARG_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  # Sources a platform replaces (the browser build's, cmake/Web.cmake).
  if(srcs AND VP_EXCLUDE_SOURCES)
    list(REMOVE_ITEM srcs ${VP_EXCLUDE_SOURCES})
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
      $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>)
    if(ARG_DEPS)
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
      $<BUILD_INTERFACE:${CMAKE_BINARY_DIR}/generated>)
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()
endfunction()

# vp_test_dir(NAME DIR [DEPS lib...]): every .cpp in DIR becomes test binary NAME, run by ctest.
function(vp_test_dir name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs} ${CMAKE_SOURCE_DIR}/cmake/TestEnvironment.cpp)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/cmake/TestEnvironment.cpp PROPERTIES
    COMPILE_DEFINITIONS "VP_TEST_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\";VP_TEST_BUILD_DIR=\"${CMAKE_BINARY_DIR}\"")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # A test that starts a copy of its own binary starts it under the cross build's emulator.
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(GET CMAKE_CROSSCOMPILING_EMULATOR 0 emulator)
    target_compile_definitions(${name} PRIVATE VP_TEST_EMULATOR="${emulator}")
  endif()
  # Test names without the parameter's printed value: every parameterised case has a name. Each
  # test is labelled with its binary's name (ctest -L test_engine_render).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "VP_ASSET_DIR=${CMAKE_BINARY_DIR}/assets" LABELS ${name})
endfunction()
