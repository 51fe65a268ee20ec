/*
 * Puts notes into words and builds the widgets that list and count them. Both lists own a vector
 * of threads and make one NoteRow per thread; the row wraps a NoteLines, which lays out the text.
 * A click travels from the row, by its index, back to the list's own vector and out through the
 * open callback. The NoteWords functions word the kind both for the painted head and for the
 * accessible name, so the two agree. NoteCount stands apart and paints from a number fixed when it
 * is made.
 */
#include "panes/NoteLists.h"

#include "Model/ReadState.h"
#include "Platform/Calendar.h"
#include "panes/PaneParts.h"
#include "panes/PaneScroll.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/Pressable.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace NoteWords {

// A guide outranks the thread's kind: a read thread with the guide check gives "Check", and the
// same thread without a guide gives "Claude noted".
QString kind(const MarginThread& thread) {
    if (thread.guide) {
        switch (*thread.guide) {
        case MarginThread::Guide::key: return QStringLiteral("Key");
        case MarginThread::Guide::check: return QStringLiteral("Check");
        case MarginThread::Guide::notSaid: return QStringLiteral("Not said");
        }
    }
    switch (thread.kind) {
    case MarginThread::Kind::explain: return QStringLiteral("Explained");
    case MarginThread::Kind::ask: return QStringLiteral("Asked");
    case MarginThread::Kind::draw: return QStringLiteral("Figure");
    case MarginThread::Kind::read: return QStringLiteral("Claude noted");
    case MarginThread::Kind::chat: return QStringLiteral("Chat");
    case MarginThread::Kind::change: return QStringLiteral("Change");
    }
    // Reached only by a kind none of the cases names. With no default in the switch, compilers can
    // warn when an enumerator is added and not worded here.
    return QString();
}

QString label(const MarginThread& thread) {
    // Parts that are absent are left out before the join, so no empty commas are read. A question
    // without a reply on the word "tide" gives "Asked, <the question>, On: tide".
    QStringList parts{kind(thread)};
    if (const auto asked = thread.noteAsked())
        parts << *asked;
    if (const auto reply = thread.noteReply())
        parts << *reply;
    if (thread.range)
        parts << QStringLiteral("On: ") + thread.range->quote;
    return parts.join(QStringLiteral(", "));
}

std::optional<QString> place(const ReadingPlan& plan, const MarginThread& thread) {
    if (plan.sections.size() < 2 || !thread.range)
        return std::nullopt;
    // Only the start of the range is looked up, so a quote that runs into the next section counts
    // for the one it begins in. The section's index starts at 0: index 2 reads "Section 3".
    const auto* section = plan.section(thread.range->first);
    if (!section)
        return std::nullopt;
    return QStringLiteral("Section ") + QString::number(section->index + 1);
}

} // namespace NoteWords

namespace {

const QString serif = QStringLiteral("SourceSerif4Roman-Regular");
TextStyle noteStyle() { return TextStyle::inFace(serif, 15, 22, 400, true); }
TextStyle noteBodyStyle() { return TextStyle::inFace(serif, 19, 25, 430); }

StyledLabel* line(StyledLabel::StyleMaker style, Palette::Member color, const QString& words,
                  int lines, QWidget* parent) {
    auto* label = new StyledLabel(std::move(style), color, parent);
    // Only a label of several lines gets the height-for-width policy; a single line keeps the size
    // policy StyledLabel gives it.
    if (lines > 1)
        wrapping(label, lines);
    label->setText(words);
    return label;
}

// A note as a plain button: no chrome, no keyboard focus, the whole row answers the click.
class NoteRow : public Pressable {
public:
    NoteRow(const MarginThread& thread, const std::optional<QString>& place, QWidget* parent,
            bool ruled = false)
        : Pressable(parent), ruled(ruled) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        auto* column = new QVBoxLayout(this);
        // The ruled form leaves 12 at the left for the accent rule. Its 2 above and below match
        // the rule in paintEvent, which runs from 2 to height() - 2; change them together.
        if (ruled)
            column->setContentsMargins(12, 2, 0, 2);
        else
            column->setContentsMargins(0, 6, 0, 6);
        column->addWidget(new NoteLines(thread, place, this));
        setAccessibleName(NoteWords::label(thread));
        setAccessibleDescription(QStringLiteral("Opens it on its page"));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // The base paints first, so the rule lies over whatever Pressable draws for the row.
        Pressable::paintEvent(event);
        if (!ruled)
            return;
        // The accent rule down the note's leading edge, as in the margin.
        QPainter painter(this);
        painter.fillRect(QRectF(0, 2, 1.5, height() - 4), Palette::color(Palette::claude));
    }

private:
    bool ruled;
};

} // namespace

// Reads the thread only while building: the widget has no fields, so a later change to the thread
// doesn't reach it. From top to bottom come the head, the question when there is also a reply, the
// main text and the quoted words.
NoteLines::NoteLines(const MarginThread& thread, const std::optional<QString>& place,
                     QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    auto* kind = line(&TextStyle::caps, Palette::claude, NoteWords::kind(thread), 1, this);
    // The kind is kept whole when the row is narrow; the place has the stretch and takes what
    // width is left.
    kind->setElide(Qt::ElideNone);
    kind->setObjectName(QStringLiteral("noteKind"));
    head->addWidget(kind);
    if (place) {
        head->addWidget(line(&TextStyle::caps, Palette::secondary, QStringLiteral("·"), 1, this));
        auto* where = line(&TextStyle::caps, Palette::secondary, *place, 1, this);
        where->setObjectName(QStringLiteral("notePlace"));
        head->addWidget(where, 1);
    } else {
        // Without a place the stretch takes the spare width, which keeps the kind at the leading
        // edge.
        head->addStretch(1);
    }
    column->addLayout(head);
    const auto asked = thread.noteAsked();
    const auto reply = thread.noteReply();
    if (asked && reply)
        column->addWidget(line(&noteStyle, Palette::secondary, *asked, 2, this));
    // The reply is the main text when there is one. With only a question, the question moves up to
    // the larger body style; with neither, no text label is made and the head and quote stand
    // alone.
    if (const auto note = reply ? reply : asked) {
        auto* shown = line(&noteBodyStyle, Palette::ink, *note, 3, this);
        shown->setObjectName(QStringLiteral("noteText"));
        column->addWidget(shown);
    }
    if (thread.range)
        column->addWidget(
            line(&noteStyle, Palette::secondary, QStringLiteral("On: ") + thread.range->quote, 1, this));
}

DocumentNotes::DocumentNotes(std::vector<MarginThread> threads, Place place, Open open, Date now,
                             QWidget* parent)
    : QWidget(parent), threads_(std::move(threads)) {
    setObjectName(QStringLiteral("document-notes"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Counts threads_, not the parameter, which has been moved from by now.
    auto* title = new Kicker(QStringLiteral("Notes · ") + QString::number(threads_.size()), this);
    column->addWidget(title);
    column->addSpacing(8);
    const Calendar calendar = Calendar::current();
    // Row i stands for threads_[i], and the click handler keeps only i. The vector must therefore
    // keep its order and size once the rows exist.
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        const MarginThread& thread = threads_[i];
        // An empty place function is allowed and means that no note has a place, so each one shows
        // its date.
        std::optional<QString> where = place ? place(thread) : std::nullopt;
        if (!where)
            where = ReadState::shortDate(thread.createdAt, now, calendar);
        auto* row = new NoteRow(thread, where, this);
        rows_.push_back(row);
        // The list keeps its threads; a click reaches the one of its row even after the
        // caller's copy is gone. It hands on a copy: opening a note may rebuild the pane that
        // holds this list.
        connect(row, &Pressable::clicked, this, [this, i, open] {
            const MarginThread thread = threads_[i];
            if (open)
                open(thread);
        });
        column->addWidget(row);
    }
}

MarginNotesList::MarginNotesList(std::vector<MarginThread> threads, DocumentNotes::Place place,
                                 DocumentNotes::Open open, QWidget* parent)
    : QWidget(parent), threads_(std::move(threads)) {
    setObjectName(QStringLiteral("MarginNotesList"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = paneScroll(this);
    outer->addWidget(scroll);
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 16);
    stack->setSpacing(12);
    stack->addWidget(new Kicker(QStringLiteral("Notes · ") + QString::number(threads_.size()), column));
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        // Rows here are ruled. A note without a place shows its kind alone, with no date in its
        // stead as DocumentNotes has.
        auto* row = new NoteRow(threads_[i], place ? place(threads_[i]) : std::nullopt, column, true);
        rows_.push_back(row);
        connect(row, &Pressable::clicked, this, [this, i, open] {
            // Copied before the call for the same reason as in DocumentNotes: opening the note may
            // take this list away.
            const MarginThread thread = threads_[i];
            if (open)
                open(thread);
        });
        stack->addWidget(row);
    }
    // Keeps the rows together at the top when they are shorter than the view.
    stack->addStretch(1);
    // The column needs its layout before this call, or Qt wouldn't show it. The scroll area owns
    // the column from here on.
    scroll->setWidget(column);
    // Has to come after setWidget, which turns the fill on.
    column->setAutoFillBackground(false); // the scroll area asks its content to fill
    // Lets the column follow the width of the view, so the notes wrap to it and scroll only in
    // height.
    scroll->setWidgetResizable(true);
}

NoteCount::NoteCount(int count, QWidget* parent) : QWidget(parent), count_(count) {
    // Hides the count outright at 0, so a layout leaves no room for it and showing the parent
    // doesn't bring it back.
    setVisible(count > 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(count == 1 ? QStringLiteral("1 note")
                                 : QString::number(count) + QStringLiteral(" notes"));
}

QSize NoteCount::sizeHint() const {
    if (count_ < 1)
        return {0, 0};
    const TextStyle style = TextStyle::small();
    const double icon = style.line;
    // A square icon one text line wide, a gap of 2, the digits and 1 to spare. With a line of 16
    // and digits 7.4 wide that is 26.4, rounded up to 27 by 16.
    return {int(std::ceil(icon + 2 + style.width(QString::number(count_)) + 1)), int(std::ceil(style.line))};
}

void NoteCount::paintEvent(QPaintEvent*) {
    if (count_ < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TextStyle style = TextStyle::small();
    const QColor ink = Palette::color(Palette::secondary);
    const double icon = style.line;
    Icons::draw(painter, QRectF(0, 0, icon, height()), QStringLiteral("text.bubble"), ink, icon * 0.7);
    // Starts the digits after the same icon width and gap that sizeHint counts; the two must
    // change together. Eliding is off so that a tight fit can't turn a number into dots.
    style.draw(painter, QRectF(icon + 2, 0, width() - icon - 2, height()), QString::number(count_), ink,
               Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
}

} // namespace lumera
