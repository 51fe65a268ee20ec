#pragma once

#include "Model/SourceRef.h"
#include "Model/TextRange.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// The lines a file source cites, as the file holds them now, with a few lines around them:
// what the source pane shows, or the sentence that says why nothing can be shown.
namespace CitedLines {

inline constexpr int context = 6;

struct Line {
    qint64 number = 0; // from 1
    QString text;      // as the file holds it, a carriage return included
    bool isCited = false;
    std::optional<TextRange> quote; // UTF-16 units of `text`
    friend bool operator==(const Line&, const Line&) = default;
};

struct Reading {
    enum class Case { lines, quoteGone, unavailable };
    Case which = Case::unavailable;
    std::vector<Line> lines; // lines, quoteGone
    QString reason;          // unavailable

    static Reading unavailable(QString reason) { return {Case::unavailable, {}, std::move(reason)}; }
    friend bool operator==(const Reading&, const Reading&) = default;
};

// Reads the cited file of `folder` (none when the page was not written in one).
Reading read(const SourceRef& source, const std::optional<QString>& folder, int context);
// The window around the quote, following it when it moved; quoteGone when it stands nowhere.
Reading window(const QStringList& lines, const SourceRef& source, int context);

} // namespace CitedLines

} // namespace lumera
