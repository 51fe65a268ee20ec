#include "Reading/InlineFrame.h"

#include "Model/Graphemes.h"
#include "Reading/BlockShape.h"
#include "Reading/ReadingFrames.h"

#include <QStringList>
#include <algorithm>

namespace lumera {

namespace {

const QString middleDot = QStringLiteral(" \u00B7 ");

QString counter(int k, int n) {
    return middleDot + QString::number(k) + QStringLiteral(" of ") + QString::number(n);
}

InlineFrame labelStep(const QString& word) {
    return {{word}, 0, {}, QString(), InlineFrame::Style::label, InlineFrame::labelSeconds};
}

QString trimSpacesAndTabs(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(start, end - start);
}

std::vector<InlineFrame> commandSteps(const Block& block, int wpm) {
    QStringList lines;
    for (const QString& piece : block.text().split(u'\n', Qt::SkipEmptyParts)) {
        const QString line = trimSpacesAndTabs(piece);
        if (!line.isEmpty()) lines.push_back(line);
    }
    const int n = int(lines.size());
    const QString label = block.kind.language && !block.kind.language->isEmpty()
                              ? *block.kind.language
                              : QStringLiteral("Code");
    std::vector<InlineFrame> steps;
    for (int k = 1; k <= n; ++k) {
        const QString& line = lines[k - 1];
        const double words = std::max(double(Graphemes::count(line)) / 6.0, 1.0);
        const double seconds =
            std::max(InlineFrame::sentenceEndFloor, words * 60.0 / double(wpm) * 1.3);
        steps.push_back({{line},
                         0,
                         {Marks::code},
                         n >= 2 ? label + counter(k, n) : label,
                         InlineFrame::Style::whole,
                         seconds});
    }
    return steps;
}

std::vector<InlineFrame> tableSteps(const Block& block, int wpm,
                                    const WordTagger::Factory& tagger) {
    const auto& rows = block.kind.rows;
    std::vector<InlineFrame> steps;
    if (rows.size() < 2) return steps;
    const int n = int(rows.size()) - 1;
    for (int k = 1; k <= n; ++k) {
        const auto& row = rows[std::size_t(k)];
        const QString pin = (row.empty() ? QString() : row.front()) + counter(k, n);
        QStringList rest;
        for (std::size_t cell = 1; cell < row.size(); ++cell)
            rest.push_back(row[cell]);
        const auto frames =
            ReadingFrames::frames(rest.join(middleDot), wpm, InlineFrame::sentenceEndFloor, tagger);
        for (const auto& frame : frames)
            steps.push_back({frame.words, frame.head, frame.marks, pin, InlineFrame::Style::frame,
                             frame.seconds});
    }
    return steps;
}

} // namespace

std::vector<InlineFrame> InlineFrame::steps(const Block& block, int wpm,
                                            const WordTagger::Factory& tagger) {
    using Case = Block::Kind::Case;
    const BlockShape shape(block);
    switch (shape.which) {
    case BlockShape::Case::embed:
        return {labelStep(label(shape.embedKind))};
    case BlockShape::Case::image:
        if (!block.kind.is(Case::image)) return {};
        return {labelStep(QStringLiteral("Image \u00B7 ") + (block.kind.alt.isEmpty()
                                                                 ? QStringLiteral("no description")
                                                                 : block.kind.alt))};
    case BlockShape::Case::command:
        if (!block.kind.is(Case::code)) return {};
        return commandSteps(block, wpm);
    case BlockShape::Case::proseTable:
        if (!block.kind.is(Case::table)) return {};
        return tableSteps(block, wpm, tagger);
    default:
        return {};
    }
}

} // namespace lumera
