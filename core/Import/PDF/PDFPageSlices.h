#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace lumera::PDFPageSlices {

// Work that is truly per page, done on ranges of pages side by side and handed back in page
// order: what is merged from it is the same whatever the number of threads.

// A range shorter than this costs more in starting its thread than it saves.
inline constexpr std::size_t fewestPages = 16;

struct Slice {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// `count` pages cut into at most `threads` ranges of nearly equal length, in order; none
// shorter than `fewestPages` unless it is the only one.
inline std::vector<Slice> of(std::size_t count, int threads) {
    const std::size_t most = std::max<std::size_t>(1, count / fewestPages);
    const std::size_t n = std::clamp<std::size_t>(std::size_t(std::max(1, threads)), 1, most);
    std::vector<Slice> slices;
    slices.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        slices.push_back({count * i / n, count * (i + 1) / n});
    return slices;
}

// `work(slice)` for each slice of `count` pages, every slice but the first on a thread of its
// own; the results in slice order.
template <class Work> auto each(std::size_t count, int threads, Work&& work) {
    const std::vector<Slice> slices = of(count, threads);
    std::vector<decltype(work(Slice{}))> results(slices.size());
    {
        std::vector<std::jthread> beside;
        beside.reserve(slices.size() - 1);
        for (std::size_t i = 1; i < slices.size(); ++i)
            beside.emplace_back([&, i] { results[i] = work(slices[i]); });
        results[0] = work(slices[0]);
    }
    return results;
}

} // namespace lumera::PDFPageSlices
