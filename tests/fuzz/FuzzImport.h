#pragma once

// What the import fuzz targets share: bytes decoded as an imported file's are, and a finished
// document taken on through the reading plan, where every later reader meets it.
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Reading/ReadingPlan.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace lumera::fuzz {

// Long inputs only slow the search down: the parsers' depth limits bite well below this.
inline constexpr std::size_t maxInput = 64 * 1024;

inline std::optional<QString> text(const std::uint8_t* data, std::size_t size) {
    if (size > maxInput) return std::nullopt;
    return Importer::decode(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
}

inline Clock fixedClock() {
    return [] { return Date{0.0}; };
}

// The blocks as a document and its reading plan: every token lies inside a section, and every
// sentence inside the tokens.
inline void readThrough(std::vector<Block> blocks) {
    Document document;
    try {
        document = Importer::make(std::move(blocks), Source{}, std::nullopt, fixedClock());
    } catch (const ImportError&) {
        return; // nothing readable
    }
    const ReadingPlan plan(document, ReadingPlan::Options{}, false);
    const int tokens = int(plan.tokens.size());
    int covered = 0;
    for (const ReadingPlan::Section& section : plan.sections) {
        if (section.tokens.lower != covered || section.tokens.isEmpty()) std::abort();
        covered = section.tokens.upper;
    }
    if (covered != tokens) std::abort();
    for (const ReadingPlan::Sentence& sentence : plan.sentences)
        if (sentence.tokens.isEmpty() || sentence.tokens.upper > tokens) std::abort();
}

} // namespace lumera::fuzz
