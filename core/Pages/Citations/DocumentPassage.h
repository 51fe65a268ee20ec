#pragma once

#include "Model/Document.h"
#include "Model/SourceRef.h"
#include "Model/TextRange.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// The passage of a library document that a source cites, as the document holds it now: the
// cited block with its neighbours that have text, the heading above it and the quote marked.
namespace DocumentPassage {

inline constexpr int context = 1;
inline const QString removed = QStringLiteral("Document removed from the library");
inline const QString blockGone = QStringLiteral("This passage is no longer in the document");

struct Part {
    QString id;
    QString text;
    bool isHeading = false;
    bool isCited = false;
    std::vector<TextRange> quote; // the cited part only
    friend bool operator==(const Part&, const Part&) = default;
};

struct Reading {
    enum class Case { passage, unavailable };
    Case which = Case::unavailable;
    std::vector<Part> parts;        // passage, in document order
    std::optional<QString> heading; // passage: the nearest heading above the cited block
    qint64 block = 0;               // passage: the cited block's index in the document
    QString reason;                 // unavailable

    static Reading unavailable(QString reason) {
        return {Case::unavailable, {}, std::nullopt, 0, std::move(reason)};
    }
    friend bool operator==(const Reading&, const Reading&) = default;
};

// `document` is the stored document the passage names, none when the library lacks it.
Reading read(const SourceRef& source, const std::optional<Document>& document, int context);
// Where the quote first stands in the text, one range per line it touches.
std::vector<TextRange> marks(const QString& quote, const QString& text);

} // namespace DocumentPassage

} // namespace lumera
