// The one source of a precompiled header's holder library (cmake/LumeraTargets.cmake).
namespace lumera::pch {
int holder = 0;
}
