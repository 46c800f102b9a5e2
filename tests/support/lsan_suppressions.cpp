// Leaks of system libraries that the sanitizer build reports but that are theirs, not ours:
// font caches kept for the life of the process, one libpq result that libpqxx 6.4 drops
// when a statement meets a connection the server closed (database tests provoke that), and
// OpenSSL's own state, reported now and then at the exit of the widget tests, whose many
// threads each log in to PostgreSQL (SCRAM runs in libcrypto; no frame of ours shows).
// Linked into every test program; ignored by builds without the sanitizer.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpq.so\n"
         "leak:libcrypto.so\n";
}
