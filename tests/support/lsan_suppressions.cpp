// Leaks of system libraries that the sanitizer build reports but that are theirs, not ours:
// font caches kept for the life of the process, and one libpq result that libpqxx 6.4 drops
// when a statement meets a connection the server closed (database tests provoke that).
// Linked into every test program; ignored by builds without the sanitizer.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpq.so\n";
}
