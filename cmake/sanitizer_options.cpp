// Linked into every program of the sanitizer build (the tests, the tool, the fuzz smoke runs):
// defaults of the sanitizer runtime, which ASAN_OPTIONS can still override one by one.
//
// intercept_tls_get_addr=0: this compiler's leak checker guesses the extent of a library's
// thread-local block made after the thread started (that of a library loaded later, such as a
// Qt plugin's) from a header it expects the C library to have written in front of the block. The
// block comes from the sanitizer's own heap, without that header: when it happens to start 16
// bytes into a page, the checker takes what lies there for the header, and its tracer crashes at
// exit ("Tracer caught signal 11") after every test passed, depending only on the heap's layout.
// Those blocks are then not searched for pointers; no test needs them.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
