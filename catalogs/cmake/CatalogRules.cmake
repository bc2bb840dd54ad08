# Build rules of the layer (none yet).
add_compile_definitions(LORVIK_CATALOGS_TRACE)
