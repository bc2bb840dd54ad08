# The limit on a name's length every target compiles with under GCC.
add_compile_definitions(LORVIK_NAME_LIMIT=30)
