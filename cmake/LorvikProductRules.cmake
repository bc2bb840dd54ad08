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

# lorvik_testing_library(<name> <var>): TRUE when <name> is one of the tests' fixture libraries:
# named *_testing, made in a testing/ folder, or marked with the LORVIK_TESTING_LIBRARY property;
# an ALIAS is judged by the target it names. A name that is no target counts by its suffix alone.
function(lorvik_testing_library name var)
  set(testing FALSE)
  if(name MATCHES "_testing$")
    set(testing TRUE)
  elseif(TARGET ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
    get_target_property(marked ${name} LORVIK_TESTING_LIBRARY)
    get_target_property(dir ${name} SOURCE_DIR)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    if(name MATCHES "_testing$" OR marked OR "/${rel}/" MATCHES "/testing/")
      set(testing TRUE)
    endif()
  endif()
  set(${var} ${testing} PARENT_SCOPE)
endfunction()

# lorvik_refuse_testing_links(<dir>): no target defined in <dir> or below but a test program, a
# fixture library, a benchmark or a fuzz harness links a testing library (lorvik_testing_library:
# directly, through an ALIAS or inside a generator expression): the checks of the product skip
# the testing folders, whose code only test programs may hold. A library that links one is
# refused, so that a program linking it cannot get one by its way either.
function(lorvik_refuse_testing_links dir)
  lorvik_tree_targets(${dir} targets)
  foreach(t IN LISTS targets)
    lorvik_testing_library(${t} testing)
    if(testing)
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface)
      # Each name inside the item (a generator expression holds several; a link made from another
      # folder ends in "::@(id)").
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" names "${link}")
      set(found)
      foreach(name IN LISTS names)
        lorvik_testing_library(${name} testing)
        if(testing)
          set(found ${name})
          break()
        endif()
      endforeach()
      # Each offender is told (the configure goes on to name them all, and then fails).
      if(found)
        message(SEND_ERROR "${t} links ${found}: a testing library is for test programs (TEST_DEPS) only")
        break()
      endif()
    endforeach()
  endforeach()
endfunction()

# lorvik_list_testing_libraries(<dir>): the file lorvik_testing_libraries in the build folder lists
# the files of the testing libraries defined in <dir> or below, one a line, for
# scripts/check-symbols, which judges the links build.ninja holds (a library marked only by the
# property has no other sign there).
function(lorvik_list_testing_libraries dir)
  lorvik_tree_targets(${dir} targets)
  set(files)
  foreach(t IN LISTS targets)
    lorvik_testing_library(${t} testing)
    get_target_property(type ${t} TYPE)
    if(testing AND type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$")
      string(APPEND files "$<TARGET_FILE:${t}>\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/lorvik_testing_libraries CONTENT "${files}")
endfunction()
