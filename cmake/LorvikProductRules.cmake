# The rules every product target follows, applied to a whole tree once it is configured (the top
# CMakeLists.txt calls them; scripts/check-layers --self-test runs them on a throw-away project).

# lorvik_tree_targets(<dir> <var>): the targets defined in <dir> or below, but those of the
# benchmarks' and fuzz harnesses' folders and the tests' programs (*_tests, the tests'
# precompiled header); the tests' fixture libraries (*_testing) are among them.
function(lorvik_tree_targets dir var)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  set(found)
  if(NOT rel MATCHES "^(bench|fuzz)(/|$)")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      if(NOT t MATCHES "(_tests|_test_pch)$")
        list(APPEND found ${t})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(d IN LISTS subdirs)
      lorvik_tree_targets(${d} below)
      list(APPEND found ${below})
    endforeach()
  endif()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# lorvik_forced_number_header(<dir>): every target defined in <dir> or below that compiles code
# (libraries, shared ones included, programs, tools and the tests' fixture libraries) gets the
# forced header that refuses locale-bound number conversions (cmake/locale_bound_numbers.h); a
# target added later gets it without being named. Only tests, benchmarks and fuzz harnesses go
# without.
function(lorvik_forced_number_header dir)
  lorvik_tree_targets(${dir} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${t} PRIVATE "SHELL:-include ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/locale_bound_numbers.h")
    endif()
  endforeach()
endfunction()

# lorvik_refuse_testing_links(<dir>): no target defined in <dir> or below but a test program, a
# fixture library, a benchmark or a fuzz harness links a *_testing library (directly or through a
# generator expression): the checks of the product skip the testing folders, whose code only test
# programs may hold. A library that links one is refused, so that a program linking it cannot get
# one by its way either.
function(lorvik_refuse_testing_links dir)
  lorvik_tree_targets(${dir} targets)
  foreach(t IN LISTS targets)
    if(t MATCHES "_testing$")
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      # Each offender is told (the configure goes on to name them all, and then fails).
      if(link MATCHES "(^|[^A-Za-z0-9_])([A-Za-z0-9_]+_testing)([^A-Za-z0-9_]|$)")
        message(SEND_ERROR "${t} links ${CMAKE_MATCH_2}: a testing library is for test programs (TEST_DEPS) only")
        break()
      endif()
    endforeach()
  endforeach()
endfunction()
