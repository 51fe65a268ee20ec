/*
 * Builds the whole recap in the constructor, from top to bottom: a head with the time of the last
 * reading, a ruled row for each earlier section, the sentence last read and a row that leads back
 * to the text. The session is read once, so the labels keep the text they were made with;
 * ReadingColumn makes a new recap each time it changes to that screen. The button reaches the
 * session again later, through a guarded pointer.
 */
#include "panes/PreviouslyRecap.h"

#include "panes/OverviewDetail.h"
#include "panes/OutlineLabels.h"
#include "panes/PaneParts.h"
#include "panes/PaneScroll.h"
#include "style/Labels.h"
#include "style/Marks.h"
#include "style/Settle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumera {

namespace {
TextStyle ideaStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 19, 25, 430);
}
TextStyle nextStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 17, 24, 400);
}
// The layout makes `content` a child of the new box, whatever parent it was made with, so callers
// add the returned box to their list and not the content.
QWidget* ruled(QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(content);
    column->addWidget(new PaneRule(box));
    return box;
}
} // namespace

// `index` counts from zero and the label from one: index 2 gives "3 · Origins" for a section
// titled Origins and "3 · Section 3" for one without a title.
QString PreviouslyRecap::sectionLabel(const ReadingPlan::Section& section) {
    const QString number = QString::number(section.index + 1);
    return number + QStringLiteral(" · ") +
           section.title.value_or(QStringLiteral("Section ") + number);
}

PreviouslyRecap::PreviouslyRecap(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("HubPreviously"));
    setAttribute(Qt::WA_TranslucentBackground);
    QWidget* column = nullptr;
    // `topColumn` sets `column` through its reference argument, so this call must come before
    // anything that takes `column` as its parent.
    auto* list = topColumn(this, session.pageWidth(), 40, column);

    auto* head = new QWidget(column);
    head->setFixedHeight(30);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    auto* previously = new StyledLabel(&TextStyle::caps, Palette::secondary, head);
    previously->setText(QStringLiteral("Previously"));
    headRow->addWidget(previously);
    headRow->addStretch(1);
    if (const auto last = session.lastReadAt()) {
        auto* when = new StyledLabel(&TextStyle::caps, Palette::secondary, head);
        when->setElide(Qt::ElideNone);
        when->setText(relativeTime(*last, session.clock().now()));
        headRow->addWidget(when);
    }
    list->addWidget(ruled(head, column));
    list->addSpacing(20);

    const auto earlier = session.previouslyRead();
    for (int k = 0; k < int(earlier.size()); ++k) {
        const auto& section = earlier[std::size_t(k)];
        auto* row = new QWidget(column);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 16, 0, 16);
        line->setSpacing(8);
        auto* markBox = new QWidget(row);
        // The mark is in no layout, so the fixed box holds its room, and the top alignment keeps
        // it beside the label when the idea wraps. With the row's spacing the texts start 12 + 8 =
        // 20 in from the column's edge.
        markBox->setFixedWidth(12);
        auto* mark = new ClaudeMark(6, false, Palette::claude, markBox);
        mark->move(0, 4);
        line->addWidget(markBox, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* label = new StyledLabel(&TextStyle::caps, Palette::secondary, row);
        label->setText(sectionLabel(section));
        texts->addWidget(label);
        auto* idea = new StyledLabel(&ideaStyle, Palette::ink, row);
        wrapping(idea, 20);
        // `back()` on an empty list is undefined, hence the test; such a section keeps its label
        // over a blank idea.
        idea->setText(section.keyIdeas.empty() ? QString() : section.keyIdeas.back());
        texts->addWidget(idea);
        line->addLayout(texts, 1);
        auto* box = ruled(row, column);
        box->setAccessibleName(label->text() + QStringLiteral(", ") + idea->text());
        list->addWidget(box);
        Settle::apply(box, k);
    }

    // The rows took 0 to n - 1 as their Settle index and the parts below carry on: after three
    // rows the sentence gets 3 and the next row 4, which it keeps even without a sentence.
    const int n = int(earlier.size());
    if (const auto* sentence = session.lastSentenceRead()) {
        auto* stop = new QWidget(column);
        auto* stack = new QVBoxLayout(stop);
        stack->setContentsMargins(0, 28, 20, 0);
        stack->setSpacing(8);
        auto* kicker = new StyledLabel(&TextStyle::caps, Palette::secondary, stop);
        kicker->setText(QStringLiteral("You stopped at"));
        stack->addWidget(kicker);
        auto* text = new StyledLabel(&PaneStyles::sentence, Palette::pageText, stop);
        wrapping(text, 40);
        const QString stoppedAt = session.plan().text(*sentence);
        text->setText(stoppedAt);
        stack->addWidget(text);
        pointAfterText(text, 8, true);
        stop->setAccessibleName(kicker->text() + QStringLiteral(", ") + stoppedAt);
        list->addWidget(stop);
        Settle::apply(stop, n);
    }

    // With no section at the position this row is left out and `readOn_` stays null, so callers of
    // `readOn()` must test for that.
    if (const auto* here = session.sectionAtPosition()) {
        auto* next = new QWidget(column);
        auto* row = new QHBoxLayout(next);
        row->setContentsMargins(0, 32, 0, 0);
        row->setSpacing(12);
        auto* word = new StyledLabel(&TextStyle::caps, Palette::secondary, next);
        word->setElide(Qt::ElideNone);
        word->setText(QStringLiteral("Next"));
        row->addWidget(word);
        auto* label = new StyledLabel(&nextStyle, Palette::ink, next);
        label->setText(sectionLabel(*here));
        row->addWidget(label, 1);
        auto* left = new StyledLabel(&TextStyle::caps, Palette::secondary, next);
        left->setElide(Qt::ElideNone);
        left->setText(minutesLabel(session.minutesLeftInSection()));
        row->addWidget(left);
        row->addSpacing(8);
        readOn_ = new ReaderButton(QStringLiteral("Read on"), ReaderButton::Kind::primary,
                                   ReaderButton::Size::small, next);
        // The position is read at the click, not when the recap is built.
        connect(readOn_, &ReaderButton::clicked, this, [this] {
            if (session_)
                session_->go(session_->position());
        });
        row->addWidget(readOn_);
        list->addWidget(next);
        Settle::apply(next, n + 1);
    }
    list->addStretch(1);
}

} // namespace lumera
