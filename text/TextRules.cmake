# Build rules of the layer (none yet).
