/*
 * Stacks the widgets of one cited passage in a column and rebuilds the whole column on each
 * change. set() stores the source and its state, draws at once with whatever reading is held, then
 * starts a load if the source differs. The loader's loaded signal leads back to rebuild(), which
 * adds the place, the status lines and then the stored quote or, through addReading(), what the
 * load found.
 */
#include "detail/CitedPassageBlock.h"

#include "detail/CitedPassageParts.h"
#include "detail/CitedPassageText.h"
#include "detail/SourcePaneHost.h"
#include "detail/SourcePaneParts.h"
#include "detail/SourcePaneQuote.h"
#include "style/FloatingStrip.h"

#include <QVBoxLayout>

namespace lumera {

CitedPassageBlock::CitedPassageBlock(SourcePaneHost* host, QWidget* parent)
    : QWidget(parent), host_(host), load_(host, this) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(8);
    connect(&load_, &CitedPassageLoad::loaded, this, &CitedPassageBlock::rebuild);
}

void CitedPassageBlock::set(const SourceRef& source,
                            const std::optional<PageFreshness::State>& state) {
    // Compared before source_ is overwritten. The first call always loads, since an empty optional
    // never equals a value.
    const bool loads = source_ != source;
    source_ = source;
    state_ = state;
    rebuild();
    // Comes last because load() can finish inside this call and emit loaded(), and rebuild() then
    // needs the new source_ and state_ in place.
    if (loads) load_.load(source);
}

void CitedPassageBlock::openInReader() {
    if (source_ && host_) host_->openSource(*source_);
}

void CitedPassageBlock::rebuild() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        if (QWidget* gone = item->widget()) {
            // Taking the item out of the layout leaves the widget a visible child of this block,
            // and deleteLater() waits for the event loop. Without hide() the old widgets could
            // show among the new ones until then.
            gone->hide();
            gone->deleteLater();
        }
        delete item;
    }
    if (!source_) return;
    auto* place = SourcePaneStyles::wrapping(
        new StyledLabel(&SourcePaneStyles::place, Palette::text, this), 2);
    place->setText(source_->location());
    column_->addWidget(place);
    const bool flagged = CitedPassageText::isFlagged(*source_, state_);
    for (const QString& line : CitedPassageText::statusLines(*source_, state_)) {
        auto* label = SourcePaneStyles::wrapping(
            new StyledLabel(&TextStyle::small, flagged ? Palette::claude : Palette::muted, this));
        label->setText(line);
        column_->addWidget(label);
    }
    if (const auto& reading = load_.reading())
        addReading(*reading);
    else
        column_->addWidget(new SourcePaneQuote(source_->quote, this));
}

void CitedPassageBlock::addReading(const DocumentPassage::Reading& reading) {
    // With no passage to show, the reason stands above the quote stored with the page, and the
    // reader button is left out.
    if (reading.which == DocumentPassage::Reading::Case::unavailable) {
        auto* why =
            SourcePaneStyles::wrapping(new StyledLabel(&TextStyle::small, Palette::claude, this));
        why->setText(reading.reason);
        column_->addWidget(why);
        column_->addWidget(new SourcePaneQuote(source_->quote, this));
        return;
    }
    if (const std::optional<QString> heading = CitedPassageText::headingLine(reading)) {
        auto* line = new StyledLabel(&TextStyle::caps, Palette::muted, this);
        line->setText(*heading);
        column_->addWidget(line);
    }
    column_->addWidget(new CitedPassageParts(reading.parts, this));
    auto* open = new ReaderButton(QStringLiteral("Open in reader"), ReaderButton::Kind::ghost,
                                  ReaderButton::Size::small, this);
    connect(open, &ReaderButton::clicked, this, &CitedPassageBlock::openInReader);
    column_->addWidget(open, 0, Qt::AlignLeft);
}

} // namespace lumera
