# The rules every product target follows, applied to a whole tree once it is configured (the top
# CMakeLists.txt calls them; scripts/check-layers --self-test runs them on a throw-away project).

# lorvik_add_test(NAME <name> COMMAND <program> [args...] [<add_test's other options>...]): registers
# <program>, an executable target, as a test with ctest and marks it a test program: the only
# targets the product rules leave out besides the benchmarks', fuzz harnesses' and the tests'
# precompiled header's. The programs and what they reach (lorvik_product_targets) stay the
# product's when registered (a smoke test of vandrel). A target is judged by what it is, never by its name: a library named
# like a test program is a product library.
function(lorvik_add_test)
  cmake_parse_arguments(T "" "NAME" "COMMAND" ${ARGN})
  list(GET T_COMMAND 0 program)
  if(NOT TARGET ${program})
    message(FATAL_ERROR "lorvik_add_test(${T_NAME}): ${program} is no target of the tree")
  endif()
  get_target_property(type ${program} TYPE)
  if(NOT type STREQUAL "EXECUTABLE")
    message(FATAL_ERROR "lorvik_add_test(${T_NAME}): ${program} is no executable")
  endif()
  add_test(${ARGN})
  set_property(GLOBAL APPEND PROPERTY LORVIK_TEST_PROGRAMS ${program})
endfunction()

# lorvik_link_names(<target> <var>): the targets <target> links or takes the objects of
# ($<TARGET_OBJECTS:...>), each ALIAS as the target it names, read from every name inside its
# link items, link options (a library's file, $<TARGET_FILE:...>) and sources (a generator
# expression holds several).
function(lorvik_link_names t var)
  lorvik_target_values(${t} items LINK_LIBRARIES INTERFACE_LINK_LIBRARIES SOURCES INTERFACE_SOURCES
                       LINK_OPTIONS INTERFACE_LINK_OPTIONS LINK_FLAGS STATIC_LIBRARY_OPTIONS)
  set(found)
  foreach(item IN LISTS items)
    string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" names "${item}")
    foreach(name IN LISTS names)
      # A library's file names its target.
      string(REGEX REPLACE "^lib(.+)\\.(a|so)(\\.[0-9.]+)?$" "\\1" name "${name}")
      if(TARGET ${name})
        get_target_property(aliased ${name} ALIASED_TARGET)
        if(aliased)
          set(name ${aliased})
        endif()
        list(APPEND found ${name})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# lorvik_product_targets(<var>): the programs vandrel and vandrel-window and every target they
# reach through links and object libraries: the product, whatever else a target is (registered
# as a test, named like one). Read once all targets exist (the rules below run last).
function(lorvik_product_targets var)
  get_property(done GLOBAL PROPERTY LORVIK_PRODUCT_DONE)
  if(NOT done)
    set(todo)
    foreach(program vandrel vandrel-window)
      if(TARGET ${program})
        list(APPEND todo ${program})
      endif()
    endforeach()
    set(product)
    while(todo)
      list(POP_FRONT todo t)
      if(t IN_LIST product)
        continue()
      endif()
      list(APPEND product ${t})
      lorvik_link_names(${t} reached)
      list(APPEND todo ${reached})
    endwhile()
    set_property(GLOBAL PROPERTY LORVIK_PRODUCT_TARGETS ${product})
    set_property(GLOBAL PROPERTY LORVIK_PRODUCT_DONE TRUE)
  endif()
  get_property(product GLOBAL PROPERTY LORVIK_PRODUCT_TARGETS)
  set(${var} ${product} PARENT_SCOPE)
endfunction()

# lorvik_test_program(<target> <var>): TRUE when <target> is an executable lorvik_add_test
# registered, no part of the product, and made of tests' sources (*_test.*, an e2e/ or testing/
# folder's, and the project's test main and sanitizer options in cmake/): a smoke test of a program, a build
# tool's or an installed tool's, leaves it the product's.
function(lorvik_test_program target var)
  get_property(programs GLOBAL PROPERTY LORVIK_TEST_PROGRAMS)
  lorvik_product_targets(product)
  set(program FALSE)
  if(TARGET ${target} AND target IN_LIST programs AND NOT target IN_LIST product)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(program TRUE)
      lorvik_target_values(${target} sources SOURCES)
      get_target_property(folder ${target} SOURCE_DIR)
      set(tests 0)
      foreach(source IN LISTS sources)
        # Each path inside a generator expression too (its words without a "." are its own).
        string(REGEX MATCHALL "[^$<>:,;]+" paths "${source}")
        foreach(path IN LISTS paths)
          if(source MATCHES "[$]<" AND NOT path MATCHES "[.]")
            continue()
          endif()
          if(NOT IS_ABSOLUTE "${path}")
            set(path ${folder}/${path})
          endif()
          if("${path}" MATCHES "(_test\\.[A-Za-z+]+|/e2e/[^/]+)$" OR "${path}" MATCHES "/testing/")
            math(EXPR tests "${tests} + 1")
          else()
            get_filename_component(dir "${path}" DIRECTORY)
            if(NOT dir STREQUAL "${PROJECT_SOURCE_DIR}/cmake")
              set(program FALSE)
            endif()
          endif()
        endforeach()
      endforeach()
      if(tests EQUAL 0)
        set(program FALSE)
      endif()
    endif()
  endif()
  set(${var} ${program} PARENT_SCOPE)
endfunction()

# lorvik_tree_targets(<dir> <var>): the targets defined in <dir> or below, but those of the
# benchmarks' and fuzz harnesses' folders, the test programs (lorvik_add_test) and the carrier of
# the tests' precompiled header; the tests' fixture libraries (*_testing) are among them.
function(lorvik_tree_targets dir var)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
  set(found)
  if(NOT rel MATCHES "^(bench|fuzz)(/|$)")
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      lorvik_test_program(${t} program)
      if(NOT program AND NOT t STREQUAL "lorvik_test_pch")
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
# an ALIAS is judged by the target it names. A name that is no target counts by its suffix alone,
# in any case ($<LOWER_CASE:...> makes one of another). A test program counts too: no product
# links one (an executable that exports its symbols can be linked).
function(lorvik_testing_library name var)
  set(testing FALSE)
  string(TOLOWER "${name}" lower)
  lorvik_test_program(${name} program)
  if(lower MATCHES "_testing$" OR program)
    set(testing TRUE)
  elseif(TARGET ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
    # An imported library is judged by its file as well.
    get_target_property(imported ${name} IMPORTED)
    if(imported)
      get_target_property(type ${name} TYPE)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(configs ${name} IMPORTED_CONFIGURATIONS)
        set(locations)
        foreach(c IN ITEMS "" ${configs})
          if(c)
            string(TOUPPER "_${c}" c)
          endif()
          get_target_property(location ${name} IMPORTED_LOCATION${c})
          if(location)
            list(APPEND locations ${location})
          endif()
        endforeach()
        foreach(location IN LISTS locations)
          get_filename_component(file ${location} NAME)
          string(TOLOWER "${file}" file)
          if(file MATCHES "_testing\\.(a|so)" OR "${location}" MATCHES "/testing/")
            set(testing TRUE)
          endif()
        endforeach()
      endif()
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

# lorvik_target_values(<target> <var> <property>...): the values of the properties the target
# holds (an INTERFACE library only its INTERFACE_* ones), one list.
function(lorvik_target_values t var)
  get_target_property(type ${t} TYPE)
  set(values)
  foreach(p IN LISTS ARGN)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" OR p MATCHES "^INTERFACE_")
      get_target_property(value ${t} ${p})
      if(value)
        list(APPEND values ${value})
      endif()
    endif()
  endforeach()
  set(${var} ${values} PARENT_SCOPE)
endfunction()

# lorvik_refuse_testing_links(<dir>): no target defined in <dir> or below but a test program, a
# fixture library, a benchmark or a fuzz harness links a testing library (lorvik_testing_library:
# directly, through an ALIAS, inside a generator expression or by its file in a link option) or
# compiles a testing/ folder's source (its own or one a linked library's INTERFACE_SOURCES
# carries): the checks of the product skip the testing folders, whose code only test programs
# may hold. A library that links one is refused, so that a program linking it cannot get one by
# its way either. The product's targets are judged for the test framework and tests' sources too
# (lorvik_refuse_test_code_in_product).
function(lorvik_refuse_testing_links dir)
  lorvik_refuse_test_code_in_product()
  lorvik_tree_targets(${dir} targets)
  foreach(t IN LISTS targets)
    lorvik_testing_library(${t} testing)
    if(testing)
      continue()
    endif()
    lorvik_target_values(${t} links LINK_LIBRARIES INTERFACE_LINK_LIBRARIES LINK_OPTIONS INTERFACE_LINK_OPTIONS
                         LINK_FLAGS STATIC_LIBRARY_OPTIONS)
    lorvik_target_values(${t} sources SOURCES INTERFACE_SOURCES)
    get_target_property(folder ${t} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT IS_ABSOLUTE "${source}")
        set(source ${folder}/${source})
      endif()
      file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${source})
      if("/${rel}" MATCHES "/testing/")
        message(SEND_ERROR "${t} compiles ${rel}: a testing folder's source is for test programs only")
        break()
      endif()
    endforeach()
    foreach(link IN LISTS links)
      # Each name inside the item (a generator expression holds several; a link made from another
      # folder ends in "::@(id)").
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" names "${link}")
      set(found)
      foreach(name IN LISTS names)
        # A library's file in a link option names it too.
        string(REGEX REPLACE "^lib(.+)\\.(a|so)(\\.[0-9.]+)?$" "\\1" name "${name}")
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

# lorvik_test_framework(<name> <var>): what makes the target <name> the test framework (an ALIAS
# of it, or an imported library whose file is libgtest or libgmock), or empty.
function(lorvik_test_framework name var)
  set(found)
  if(TARGET ${name})
    get_target_property(aliased ${name} ALIASED_TARGET)
    if(aliased)
      set(name ${aliased})
    endif()
    string(TOLOWER "${name}" lower)
    if(lower MATCHES "(^|[^a-z0-9_])(gtest|gmock)(::|_main|$)")
      set(found ${name})
    endif()
    get_target_property(imported ${name} IMPORTED)
    get_target_property(type ${name} TYPE)
    if(imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(configs ${name} IMPORTED_CONFIGURATIONS)
      foreach(c IN ITEMS "" ${configs})
        if(c)
          string(TOUPPER "_${c}" c)
        endif()
        get_target_property(location ${name} IMPORTED_LOCATION${c})
        get_filename_component(file "${location}" NAME)
        if(location AND file MATCHES "^libg(test|mock)")
          set(found "${location}")
        endif()
      endforeach()
    endif()
  endif()
  set(${var} "${found}" PARENT_SCOPE)
endfunction()

# lorvik_refuse_test_code_in_product(): no product target (lorvik_product_targets) links the test
# framework (GTest, GMock, by target, name or file) or compiles a test's source (*_test.* or one of
# an e2e/ folder), its own or one an object library gives it: a test's code in a program runs
# where the product's checks pass it by.
function(lorvik_refuse_test_code_in_product)
  lorvik_product_targets(product)
  # The imported libraries a folder's own files make, whose files cannot be read from here.
  set(dirs ${PROJECT_SOURCE_DIR})
  set(hidden)
  while(dirs)
    list(POP_FRONT dirs d)
    get_property(imported DIRECTORY ${d} PROPERTY IMPORTED_TARGETS)
    foreach(i IN LISTS imported)
      if(NOT TARGET ${i})
        list(APPEND hidden ${i})
      endif()
    endforeach()
    get_property(subdirs DIRECTORY ${d} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
  foreach(t IN LISTS product)
    lorvik_target_values(${t} links LINK_LIBRARIES INTERFACE_LINK_LIBRARIES LINK_OPTIONS INTERFACE_LINK_OPTIONS
                         LINK_FLAGS STATIC_LIBRARY_OPTIONS)
    list(REMOVE_DUPLICATES links)
    foreach(link IN LISTS links)
      string(TOLOWER "${link}" lower)
      if(lower MATCHES "(^|[^a-z0-9_])(gtest|gmock)(::|_main|\\.|[^a-z0-9_]|$)|libg(test|mock)")
        message(SEND_ERROR "${t} links ${link}: the test framework is for test programs only, and ${t} is the product's")
        break()
      endif()
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" names "${link}")
      foreach(name IN LISTS names)
        if(name IN_LIST hidden)
          message(SEND_ERROR "${t} links ${name}: an imported library of a folder, whose file and folders the product rules cannot judge (make it GLOBAL)")
        elseif(name MATCHES "^[A-Za-z0-9_.+-]+::[A-Za-z0-9_.+-]+$" AND NOT TARGET ${name})
          # A folder's ALIAS of an imported library is seen in that folder alone.
          message(SEND_ERROR "${t} links ${name}: a name the product rules cannot resolve (an ALIAS or imported library of one folder: make what it names GLOBAL)")
        endif()
        lorvik_test_framework(${name} framework)
        if(framework)
          message(SEND_ERROR "${t} links ${name}, which is ${framework}: the test framework is for test programs only, and ${t} is the product's")
        endif()
      endforeach()
    endforeach()
    lorvik_target_values(${t} sources SOURCES INTERFACE_SOURCES)
    foreach(source IN LISTS sources)
      # Each path inside a generator expression ($<$<CONFIG:Debug>:x_test.cpp>) too.
      string(REGEX MATCHALL "[^$<>:,;]+" paths "${source}")
      set(found)
      foreach(path IN LISTS paths)
        if("/${path}" MATCHES "(_test\\.[A-Za-z+]+|/e2e/.*)$")
          set(found TRUE)
        endif()
      endforeach()
      if(found)
        message(SEND_ERROR "${t} compiles ${source}: a test's source, and ${t} is the product's")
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

# lorvik_list_test_programs(): the file lorvik_test_programs in the build folder names the test
# programs (lorvik_test_program: registered with lorvik_add_test, no part of the product), one
# target a line, for scripts/check-layers, which knows them by that alone.
function(lorvik_list_test_programs)
  get_property(programs GLOBAL PROPERTY LORVIK_TEST_PROGRAMS)
  list(REMOVE_DUPLICATES programs)
  set(names)
  foreach(t IN LISTS programs)
    lorvik_test_program(${t} program)
    if(program)
      string(APPEND names "${t}\n")
    endif()
  endforeach()
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/lorvik_test_programs CONTENT "${names}")
endfunction()
