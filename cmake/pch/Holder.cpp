// The one source of a precompiled header's holder target (cmake/LumeraTargets.cmake).
int main() { return 0; }
