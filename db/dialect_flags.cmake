# The longest name a dialect allows, for the folders that show or check names.
add_compile_definitions(LORVIK_DIALECT_NAME_LIMIT=128)
