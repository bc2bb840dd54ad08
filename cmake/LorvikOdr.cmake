# Objects for scripts/check-odr (LORVIK_ODR_OBJECTS, on in the sanitizer flavour, GCC): the
# project's libraries and vandrel's main are compiled as fat LTO objects, machine code plus the
# compiler's intermediate form. Every normal link uses the machine code (-fno-lto); check-odr
# links the intermediate form of all of them into one program, where the compiler compares every
# type defined in more than one place. One compile serves the build and the check.
option(LORVIK_ODR_OBJECTS "Compile the libraries as fat LTO objects for scripts/check-odr (GCC)" OFF)
if(LORVIK_ODR_OBJECTS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "LORVIK_ODR_OBJECTS needs GCC")
  endif()
  # Without it the linker plugin would run link-time optimisation on every program.
  add_link_options(-fno-lto)
  # The compiler's archiver indexes the intermediate form as well.
  set(CMAKE_AR ${CMAKE_CXX_COMPILER_AR})
  set(CMAKE_RANLIB ${CMAKE_CXX_COMPILER_RANLIB})
endif()

# lorvik_odr_objects(<dir>): every static library lorvik_* and vandrel defined in <dir> or below
# gets fat LTO objects (test programs, tools and benchmarks are no part of the check).
function(lorvik_odr_objects dir)
  if(NOT LORVIK_ODR_OBJECTS)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if((type STREQUAL "STATIC_LIBRARY" AND t MATCHES "^lorvik_") OR t STREQUAL "vandrel")
      target_compile_options(${t} PRIVATE -flto -ffat-lto-objects)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    lorvik_odr_objects(${d})
  endforeach()
endfunction()
