/*
 * Builds two widgets that take their content once, in the constructor: a grid of labelled values
 * and a document's gist. Neither has a way to change its text later, so new values need a new
 * widget. The two functions at the end work out whether Claude can read along and which line says
 * so when a gist is missing.
 */
#include "detail/DocumentProperties.h"

#include "detail/DetailLabels.h"
#include "Model/Salience.h"
#include "style/Labels.h"
#include "style/Marks.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumera {

namespace {

using DetailLabels::serif;

using DetailLabels::wrapped;

} // namespace

DetailProperties::DetailProperties(bool compact, const std::vector<DetailProperty>& rows,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("DetailProperties"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(compact ? 12 : 24);
    grid->setVerticalSpacing(compact ? 4 : 6);
    // The grid's own flag picks the spacing and the label type, while each row's flag picks the
    // type and line limit of its value, so the two can differ within one grid.
    const StyledLabel::StyleMaker type = compact ? &TextStyle::small : &TextStyle::body;
    for (const DetailProperty& row : rows) {
        auto* label = new StyledLabel(type, Palette::muted, this);
        label->setText(row.label);
        auto* cell = new QWidget(this);
        auto* line = new QHBoxLayout(cell);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(row.compact ? 4 : 8);
        if (row.marked)
            line->addWidget(new ClaudeMark(6, row.working, Palette::claude, cell), 0, Qt::AlignVCenter);
        auto* value = wrapped(new StyledLabel(row.compact ? &TextStyle::small : &TextStyle::body,
                                              row.compact ? Palette::ink : Palette::text, cell),
                              row.compact ? 3 : 2);
        // Cutting in the middle keeps both the start and the end of a long value in sight.
        value->setElide(Qt::ElideMiddle);
        value->setText(row.value);
        line->addWidget(value, 1, Qt::AlignVCenter);
        // One element for a screen reader: the label, then the value.
        cell->setAccessibleName(row.label + QStringLiteral(", ") + row.value);
        // The member count doubles as the next grid row: three properties fill rows 0, 1 and 2 and
        // leave rowCount() at 3.
        grid->addWidget(label, count, 0, Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(cell, count, 1);
        ++count;
    }
    grid->setColumnStretch(1, 1);
}

// A gist wins over a waiting line when both are given. With neither, the widget keeps its bare
// layout and empty() stays true.
DocumentGist::DocumentGist(const std::optional<QString>& gist, bool framing,
                           const std::optional<QString>& waiting, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("DocumentGist"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (!gist && !waiting)
        return;
    empty_ = false;
    if (!gist) {
        // The waiting line must hold a value here, because the case with neither text has already
        // returned. The framing flag has no effect on this path.
        auto* line = wrapped(new StyledLabel(&TextStyle::body, Palette::muted, this), 6);
        line->setText(*waiting);
        column->addWidget(line);
        setAccessibleName(*waiting);
        return;
    }
    if (framing)
        column->addWidget(new ClaudeLabel(QStringLiteral("Claude's framing"), false, this));
    const Salience::GistParts parts = Salience::gistParts(*gist);
    auto* split = new QVBoxLayout;
    split->setSpacing(4);
    if (parts.question) {
        auto* question = wrapped(
            new StyledLabel([] { return TextStyle::inFace(serif, 19, 25, 430); }, Palette::claude, this),
            40);
        question->setText(*parts.question);
        question->setAccessibleDescription(QStringLiteral("Heading"));
        split->addWidget(question);
    }
    auto* answer = wrapped(
        new StyledLabel([] { return TextStyle::inFace(serif, 15, 22, 400, true); }, Palette::claude, this),
        80);
    answer->setText(parts.answer);
    split->addWidget(answer);
    column->addLayout(split);
    // The widget's name joins both parts with a space, so "Why?" and "It rained." are named "Why?
    // It rained."
    setAccessibleName(parts.question ? *parts.question + QStringLiteral(" ") + parts.answer
                                     : parts.answer);
}

std::optional<QString> DocumentGist::waitingLine(ReadWithClaudeState state) {
    switch (state) {
    case ReadWithClaudeState::off: return QStringLiteral("Read with AI is off");
    case ReadWithClaudeState::nothingConnected: return QStringLiteral("Nothing connected");
    case ReadWithClaudeState::connected: return std::nullopt;
    }
    return std::nullopt;
}

ReadWithClaudeState readWithClaudeState(bool readsWithClaude, bool programFound) {
    // The setting is checked first: with reading off, a program that was found still gives off.
    if (!readsWithClaude) return ReadWithClaudeState::off;
    return programFound ? ReadWithClaudeState::connected : ReadWithClaudeState::nothingConnected;
}

} // namespace lumera
