// Read by AddressSanitizer and LeakSanitizer at start when the tests are
// built with them; unused otherwise. WebEngine's own code frees some objects
// with a mismatched size and leaves allocations at exit, as do libudev and
// fontconfig; none of those stacks pass through our code. GLib keeps its
// types, the session bus connection and the keyring's proxy to the end of
// the process.

extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\n"
           "leak:libudev.so\n"
           "leak:libfontconfig.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libsecret-1.so\n";
}
