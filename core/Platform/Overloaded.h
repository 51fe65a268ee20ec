#pragma once

namespace lumera {

// One visitor out of several lambdas, for std::visit.
template <class... F> struct Overloaded : F... { using F::operator()...; };
// clang 14 needs the guide that C++20 makes implicit.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace lumera
