#pragma once

#include "Import/PDF/PDFDocument.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace lumera::PDFImporter {

// Calls `body` with each page of `indices` on up to `workers` threads and waits for them.
// Neither PDF library may share a document between threads, so each worker opens its own
// copy from `origin`; one that cannot leaves its share to the others. Values come back keyed
// by page index, whatever order the pages finish in. No page is begun after `deadline`.
// `own`, the caller's copy when it has one, serves the first worker while the caller waits,
// so that one copy fewer is opened.
template <class Value>
std::map<int, Value> eachPage(const std::vector<int>& indices, const Origin& origin, int workers,
                              const std::function<Value(const PDFDocument&, int)>& body,
                              Deadline deadline = Deadline::max(), const PDFDocument* own = nullptr) {
    std::map<int, Value> results;
    if (indices.empty()) return results;
    std::mutex lock;
    std::size_t next = 0;
    const auto work = [&](bool first) {
        std::variant<std::unique_ptr<PDFDocument>, PDFDocument::Failure> opened = PDFDocument::Failure::unreadable;
        const PDFDocument* document = first ? own : nullptr;
        if (!document) {
            opened = own ? PDFDocument::open(origin, *own) : PDFDocument::open(origin);
            if (auto* made = std::get_if<std::unique_ptr<PDFDocument>>(&opened)) document = made->get();
        }
        if (!document) return;
        for (;;) {
            std::size_t position;
            {
                std::lock_guard guard(lock);
                position = next++;
            }
            if (position >= indices.size() || std::chrono::steady_clock::now() > deadline) return;
            const int index = indices[position];
            if (index < 0 || index >= document->pageCount()) continue;
            // A page that breaks its reader is left out like a page that could not be fetched.
            try {
                Value value = body(*document, index);
                std::lock_guard guard(lock);
                results.emplace(index, std::move(value));
            } catch (const std::exception&) {
            }
        }
    };
    std::vector<std::thread> threads;
    const std::size_t count = std::min(indices.size(), std::size_t(std::max(1, workers)));
    for (std::size_t i = 0; i < count; ++i)
        threads.emplace_back(work, i == 0);
    for (std::thread& thread : threads)
        thread.join();
    return results;
}

} // namespace lumera::PDFImporter
