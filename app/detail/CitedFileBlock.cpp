/*
 * Builds a column of widgets for one cited source: location, status lines, then either the file's
 * present lines or the stored quote. set() stores the inputs and starts a read when the source
 * differs, and both set() and the load's loaded signal end in rebuild(), which clears the column
 * and fills it again from the members. The wording and the choices come from CitedFileText, the
 * drawn lines from CitedFileLines. The add functions dereference source_, so they may run only
 * after rebuild() has found it set.
 */
#include "detail/CitedFileBlock.h"

#include "detail/CitedFileLines.h"
#include "detail/CitedFileText.h"
#include "detail/SourcePaneHost.h"
#include "detail/SourcePaneParts.h"
#include "detail/SourcePaneQuote.h"
#include "style/FloatingStrip.h"

#include <QVBoxLayout>

namespace lumera {

CitedFileBlock::CitedFileBlock(SourcePaneHost* host, QWidget* parent, CitedFileLoad::Reader reader)
    : QWidget(parent), host_(host), load_(this, std::move(reader)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    connect(&load_, &CitedFileLoad::loaded, this, &CitedFileBlock::rebuild);
}

void CitedFileBlock::set(const SourceRef& source, const std::optional<PageFreshness::State>& state,
                         const std::optional<QString>& folder) {
    // Compared before source_ is overwritten. An unset source_ differs from every source, so the
    // first call always reads.
    const bool reads = source_ != source;
    source_ = source;
    state_ = state;
    folder_ = folder;
    if (reads) load_.load(source, folder);
    rebuild();
}

// Does nothing without a source, a host or a folder, since revealPath() gives no path when there
// is no folder.
void CitedFileBlock::showInFiles() {
    if (!source_ || !host_) return;
    if (const std::optional<QString> path = CitedFileText::revealPath(*source_, folder_))
        host_->showInFiles(*path);
}

void CitedFileBlock::rebuild() {
    // takeAt() hands over the layout item but not its widget, which still belongs to this block,
    // so both have to go. Hiding comes first because deleteLater() waits for the event loop, and
    // the old widgets would otherwise show among the new ones until then.
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* gone = item->widget()) {
            gone->hide();
            gone->deleteLater();
        }
        delete item;
    }
    if (!source_) return;
    QLabel* location = SourcePaneStyles::selectable(source_->location(), SourcePaneStyles::code(),
                                                    Palette::text, this);
    location->setAccessibleName(source_->location());
    column_->addWidget(location);
    const QStringList status = CitedFileText::statusLines(*source_, state_);
    const bool flagged = CitedFileText::isFlagged(*source_, state_);
    for (const QString& line : status) {
        auto* label = SourcePaneStyles::wrapping(
            new StyledLabel(&TextStyle::small, flagged ? Palette::claude : Palette::muted, this));
        label->setText(line);
        column_->addWidget(label);
    }
    // Until a first reading is in, the quote stored with the source fills its place.
    if (const auto& reading = load_.reading())
        addReading(*reading, status);
    else
        column_->addWidget(new SourcePaneQuote(source_->quote, this));
}

void CitedFileBlock::addReading(const CitedLines::Reading& reading, const QStringList& status) {
    using Case = CitedLines::Reading::Case;
    auto said = [this](const QString& text) {
        auto* label =
            SourcePaneStyles::wrapping(new StyledLabel(&TextStyle::small, Palette::claude, this));
        label->setText(text);
        column_->addWidget(label);
    };
    switch (reading.which) {
    case Case::lines:
        addLines(reading.lines);
        addRevealButton();
        return;
    case Case::quoteGone:
        said(QStringLiteral("This file changed. The quote is no longer in it."));
        column_->addWidget(new SourcePaneQuote(source_->quote, this));
        // The lines can be empty here, and then the "There now" caption is left out with them.
        if (!reading.lines.empty()) {
            auto* there = new StyledLabel(&TextStyle::caps, Palette::muted, this);
            there->setText(QStringLiteral("There now"));
            column_->addWidget(there);
            addLines(reading.lines);
        }
        addRevealButton();
        return;
    case Case::unavailable:
        // The reason is said only when the status lines above don't already cover it.
        if (CitedFileText::showsReason(reading.reason, status, state_)) said(reading.reason);
        column_->addWidget(new SourcePaneQuote(source_->quote, this));
        return;
    }
}

void CitedFileBlock::addLines(const std::vector<CitedLines::Line>& lines) {
    column_->addWidget(new CitedFileLines(lines, CitedFileText::changedLines(state_),
                                          CitedFileText::numbered(*source_),
                                          CitedFileText::wraps(*source_), this));
}

void CitedFileBlock::addRevealButton() {
    auto* button = new ReaderButton(QStringLiteral("Show in Files"), ReaderButton::Kind::ghost,
                                    ReaderButton::Size::small, this);
    connect(button, &ReaderButton::clicked, this, &CitedFileBlock::showInFiles);
    column_->addWidget(button, 0, Qt::AlignLeft);
}

} // namespace lumera
