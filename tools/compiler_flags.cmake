# The row count a batch holds before it is written, for every target.
add_compile_definitions(LORVIK_BATCH_ROWS=500)
