// Drawing a page with a system font loads fontconfig's configuration once per process, and
// fontconfig keeps it until exit; the leak checker would take that for a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
