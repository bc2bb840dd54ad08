# lorvik_module(<name> [DEPS <targets>...] [TEST_DEPS <targets>...] [EXCLUDE <files>...])
#
# Makes the library target lorvik_<name> from every *.cpp of the calling folder that is not a
# test (*_test.cpp), and one GoogleTest program lorvik_<name>_tests from the *_test.cpp files,
# registered with ctest. A folder without sources yields an INTERFACE library so that others can
# already name it. Headers are included from the project root ("core/date_time.h").
function(lorvik_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources)
  set(test_sources)
  foreach(src IN LISTS all_sources)
    get_filename_component(base ${src} NAME)
    if(base IN_LIST M_EXCLUDE)
      continue()
    endif()
    if(base MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    else()
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  set(target lorvik_${name})
  # The test server and temporary databases stay out of every library and so out of the product.
  if("lorvik_dac_testing" IN_LIST M_DEPS)
    message(FATAL_ERROR "${target}: lorvik_dac_testing belongs in TEST_DEPS, never in DEPS")
  endif()
  if(lib_sources)
    add_library(${target} STATIC ${lib_sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${M_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${M_DEPS})
  endif()

  if(test_sources)
    add_executable(${target}_tests ${test_sources})
    target_link_libraries(${target}_tests PRIVATE ${target} ${M_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    # The test framework headers dominate a test file's compile time.
    target_precompile_headers(${target}_tests PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
    target_compile_definitions(${target}_tests PRIVATE
      LORVIK_TESTDATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/testdata"
      LORVIK_BINARY_DIR="${PROJECT_BINARY_DIR}")
    # One ctest entry per program: a process per test case costs more than the tests on small
    # machines, and sanitizer start-up makes it worse.
    add_test(NAME ${target} COMMAND ${target}_tests --gtest_brief=1
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900)
  endif()
endfunction()
