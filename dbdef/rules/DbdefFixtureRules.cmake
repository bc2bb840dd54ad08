# The fixture databases hold a few rows of each kind.
add_compile_definitions(LORVIK_FIXTURE_ROWS=6)
