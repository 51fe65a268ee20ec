/*
 * Shows the open document as one scrolling column: head, Go button, the place where reading
 * stopped, a row for each section, gist and notes. rebuild() makes the whole column anew and is
 * mostly reached through later_, while a changed choice of section goes to refreshChoice(), which
 * keeps the column. Rows come in batches, the first from rebuild() and the others from timers tied
 * to the column, so rows_ may be shorter than the plan's list of sections. The Go button's label
 * and its action both ask sectionToStart() with the same arguments, which keeps them in agreement.
 */
#include "panes/DocumentOverview.h"

#include "Model/Clock.h"
#include "panes/ClaudeReading.h"
#include "panes/NoteLists.h"
#include "panes/OverviewDetail.h"
#include "panes/OutlineLabels.h"
#include "panes/OverviewStart.h"
#include "panes/PaneParts.h"
#include "panes/PaneScroll.h"
#include "panes/SectionRail.h"
#include "reader/ReaderMarking.h"
#include "style/Labels.h"
#include "style/Marks.h"
#include "style/Motion.h"
#include "style/Settle.h"
#include "style/Typography.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace {

// The step of the entrance the first screenful's last rows take.
constexpr int lastRowStep = 11;

// Position 0 means reading has not begun, so no section holds the reader there, not even the
// first.
std::optional<int> holding(const ReaderSession& session) {
    const auto* section = session.position() > 0 ? session.sectionAtPosition() : nullptr;
    return section ? std::optional<int>(section->index) : std::nullopt;
}

// Counts the tokens in [from, to) that are words; with from 3 and to 6 it looks at tokens 3, 4 and
// 5. Both ends are clamped to the plan, so a range outside it gives 0.
int wordsFrom(const ReadingPlan& plan, int from, int to) {
    int words = 0;
    for (int token = std::max(0, from); token < to && token < int(plan.tokens.size()); ++token)
        words += plan.tokens[std::size_t(token)].isWord() ? 1 : 0;
    return words;
}

// One key idea beside its row: Claude's small mark, then the idea.
QWidget* mapIdea(const QString& text, QWidget* parent) {
    auto* idea = new QWidget(parent);
    auto* row = new QHBoxLayout(idea);
    row->setContentsMargins(36, 2, 0, 0);
    row->setSpacing(10);
    auto* mark = new ClaudeMark(5, false, Palette::claude, idea);
    row->addWidget(mark, 0, Qt::AlignTop);
    auto* words = new StyledLabel(&PaneStyles::note, Palette::pageText, idea);
    wrapping(words, 20);
    words->setText(text);
    row->addWidget(words, 1, Qt::AlignTop);
    idea->setAccessibleName(text);
    return idea;
}

} // namespace

// One section of the overview: the title with its time, then the key ideas met so far and
// the one that comes next; the rail runs down its leading edge.
class OverviewRow : public QWidget {
public:
    OverviewRow(ReaderSession& session, const ReadingPlan::Section& section, QWidget* parent)
        : QWidget(parent), session(&session), index(section.index) {
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(0);
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        line->addSpacing(24);
        auto* title = new StyledLabel(&PaneStyles::serifTitle, Palette::strong, this);
        wrapping(title, 2);
        title->setText(session.plan().label(section, 6));
        line->addWidget(title, 1, Qt::AlignTop);
        // Empty when the section has no recorded reading. Of the recorded states only skimmed gets
        // a visible word here; the accessible name further down speaks them all, with "Unread" for
        // none.
        const auto state = session.readingTime().readState(section);
        if (state && state->state == ReadState::skimmed) {
            auto* skimmed = new StyledLabel(&TextStyle::caps, Palette::secondary, this);
            skimmed->setElide(Qt::ElideNone);
            skimmed->setText(QStringLiteral("Skimmed"));
            line->addWidget(skimmed, 0, Qt::AlignTop);
        }
        const auto time = DocumentOverview::rowTime(session, section);
        auto* minutes =
            new StyledLabel(&TextStyle::caps, time.left ? Palette::ink : Palette::secondary, this);
        minutes->setElide(Qt::ElideNone);
        minutes->setText(time.text);
        line->addSpacing(8);
        line->addWidget(minutes, 0, Qt::AlignTop);
        column->addLayout(line);
        const int changed = int(session.sourcePane().flaggedClaims(section).size());
        if (changed > 0) {
            auto* flag = new StyledLabel(&TextStyle::caps, Palette::claude, this);
            flag->setText(QString::number(changed) + QStringLiteral(" changed"));
            // Under the title, clear of the rail; the label draws without its own margins.
            auto* flagIndent = new QHBoxLayout;
            flagIndent->setContentsMargins(36, 0, 0, 0);
            flagIndent->addWidget(flag);
            column->addLayout(flagIndent);
        }
        const auto ideas = session.overviewIdeas(section);
        for (const auto& idea : ideas.revealed)
            column->addWidget(mapIdea(idea, this));
        if (ideas.next) {
            auto* next = new StyledLabel(&PaneStyles::note, Palette::secondary, this);
            wrapping(next, 2);
            next->setText(*ideas.next);
            auto* indent = new QHBoxLayout;
            indent->setContentsMargins(36, 2, 0, 0);
            indent->addWidget(next);
            column->addLayout(indent);
        }
        // Rounding comes before halving, so the node sits on a whole or half pixel. At interface
        // size 13 this is 25 / 2 + 8 = 20.5; at 16, 25 * 16 / 13 rounds to 31 and gives 23.5. The
        // 8 equals the column's top margin.
        const double nodeY = std::round(25 * Typography::shared().interfaceSize() / 13.0) / 2 + 8;
        rail = new SectionRail(SectionRail::shape(session, section, nodeY), this);
        const QString stateLine =
            state ? ReadState(state->state).line(state->date, session.clock().now(), Calendar::current())
                  : QStringLiteral("Unread");
        // The spoken time is that of the whole section, even when the row shows what is left of
        // it.
        const int pace = session.readingTime().pace().wordsAMinute();
        setAccessibleName(stateLine + QStringLiteral(", ") + title->text() + QStringLiteral(", ") +
                          minutesOnly(minutesOf(section.wordCount, pace)));
        setAccessibleDescription(QStringLiteral("Starts reading here"));
    }

    // Returns early when nothing changes, so refreshChoice() can call this on every row without
    // repainting them all.
    void setChosen(bool on) {
        if (chosen == on)
            return;
        chosen = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!chosen)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::rowFill));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    // The rail is in no layout, so its height has to follow the row's here, which grows as the
    // texts wrap.
    void resizeEvent(QResizeEvent*) override { rail->setGeometry(12, 0, int(SectionRail::width), height()); }
    // The row receives the release even when the pointer has left it, so the test on rect() lets a
    // reader drag off to cancel.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            session)
            session->goToSection(index);
    }

private:
    QPointer<ReaderSession> session;
    int index;
    bool chosen = false;
    SectionRail* rail;
};

// Three cases in order: a section to start, named without a time; position 0, with the time of the
// whole document; otherwise the time from the position to the end. Section numbers are shown from
// 1, so index 4 reads "Read section 5".
DocumentGo DocumentOverview::go(const ReaderSession& session) {
    const int position = session.position();
    if (sectionToStart(position, holding(session), session.overviewChoice())) {
        const int chosen = chosenSection(position, holding(session), session.overviewChoice());
        return {QStringLiteral("Read section ") + QString::number(chosen + 1), std::nullopt};
    }
    const int pace = session.readingTime().pace().wordsAMinute();
    if (position < 1)
        return {QStringLiteral("Begin"), minutesLabel(minutesOf(session.plan().wordCount(), pace))};
    const auto& plan = session.plan();
    const int left = wordsFrom(plan, position, int(plan.tokens.size()));
    return {QStringLiteral("Resume"), minutesLabel(minutesOf(left, pace)) + QStringLiteral(" left")};
}

// Must make the same test as go(), or the button would do something other than its label says.
void DocumentOverview::start(ReaderSession& session) {
    if (const auto section = sectionToStart(session.position(), holding(session),
                                            session.overviewChoice()))
        session.goToSection(*section);
    else
        session.go(session.position());
}

DocumentOverview::RowTime DocumentOverview::rowTime(const ReaderSession& session,
                                          const ReadingPlan::Section& section) {
    const int position = session.position();
    const int pace = session.readingTime().pace().wordsAMinute();
    // Both bounds are strict. For tokens 100 to 150, position 100 still shows the whole section's
    // time, since nothing of it has been read; 101 shows the words in 101 to 149 as left; 150 lies
    // past the section and shows the whole time again.
    if (section.tokens.lower < position && position < section.tokens.upper) {
        const int left = wordsFrom(session.plan(), position, section.tokens.upper);
        return {minutesOnly(minutesOf(left, pace)) + QStringLiteral(" left"), true};
    }
    return {minutesOnly(minutesOf(section.wordCount, pace)), false};
}

DocumentOverview::DocumentOverview(ReaderSession& session, ReadingPanesHost* host, QWidget* parent)
    : QWidget(parent), session_(&session), host_(host) {
    setObjectName(QStringLiteral("HubOverview"));
    setAttribute(Qt::WA_TranslucentBackground);
    scroll_ = paneScroll(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    connect(&session, &ReaderSession::changed, this, &DocumentOverview::follow);
    // follow() and the connections below use later_ without a check, so it has to exist before any
    // signal arrives.
    later_ = std::make_unique<Later>(this, [this] { rebuild(); });
    connect(&session.readingTime(), &ReadingTime::changed, this, [this](ReadingTime::Field field) {
        if (field == ReadingTime::Field::sectionReads)
            later_->ask();
    });
    // The flagged claims counted beside each section, and the head's freshness lines.
    connect(&session.sourcePane(), &SourcePaneModel::changed, this,
            [this](SourcePaneModel::Field field) {
                if (field == SourcePaneModel::Field::freshness || DocumentHead::shows(field))
                    later_->ask();
            });
    // The state is handed over as a getter because rebuild() reads claudeState_ anew each time; a
    // copy taken here would go stale.
    followHeadChanges(this, session, host_, [this] { later_->ask(); }, [this] { return claudeState_; });
    // Called directly rather than through later_, so the overview has its content when the
    // constructor returns.
    rebuild();
}

// Defined here because the header only declares Later, and unique_ptr needs the complete type to
// delete it.
DocumentOverview::~DocumentOverview() = default;

// Null also for a section whose row has not been made yet, so callers have to check.
QWidget* DocumentOverview::row(int index) const {
    return index >= 0 && index < int(rows_.size()) ? rows_[std::size_t(index)] : nullptr;
}

void DocumentOverview::follow(ReaderSession::Field field) {
    using Field = ReaderSession::Field;
    switch (field) {
    case Field::overviewChoice: refreshChoice(); break;
    case Field::plan:
    case Field::item:
    case Field::position:
    case Field::pageWidth: later_->ask(); break;
    // With item and plan handled above, this leaves sourceState among the fields the head shows.
    default:
        if (DocumentHead::shows(field))
            later_->ask();
        break;
    }
}

void DocumentOverview::refreshChoice() {
    if (!session_)
        return;
    const int chosen = chosenSection(session_->position(), holding(*session_), session_->overviewChoice());
    // A choice past the rows made so far has its row at once.
    if (chosen >= rowCount() && chosen < int(session_->plan().sections.size())) {
        // The rows have to stay gapless and in order, so all those up to the choice are made: with
        // 24 rows and choice 40, 17 are added, for indexes 24 to 40.
        addMoreRows(chosen + 1 - rowCount());
        startRest();
    }
    for (auto* shown : rows_)
        shown->setChosen(false);
    // An index without a row gives null, and then no row is lit.
    if (auto* chosenRow = row(chosen))
        static_cast<OverviewRow*>(chosenRow)->setChosen(true);
    // There is no button while the summary is awaited, as rebuild() returns before making one.
    if (goButton_) {
        const DocumentGo label = go(*session_);
        goButton_->setLabel(label.spoken(), label.label());
    }
}

void DocumentOverview::rebuild() {
    // Kept as a member so that the gist made below and the getter given to followHeadChanges()
    // speak of the same state.
    claudeState_ = readWithClaudeState(host_);
    if (!session_)
        return;
    ReaderSession& session = *session_;
    // The rows belong to the previous column, and rows_ holds bare pointers to them, so it is
    // emptied before that column is replaced.
    rows_.clear();
    // The new column starts with its first batch alone and needs its own run for the rest.
    restStarted_ = false;
    goButton_ = nullptr;
    column_ = new QWidget;
    column_->setAttribute(Qt::WA_TranslucentBackground);
    auto* list = new QVBoxLayout(column_);
    list->setContentsMargins(0, 32, 0, 32);
    list->setSpacing(0);
    // The handler is held by the head, not by this widget, so it checks that the overview still
    // exists. It reads notes_ when called, and so finds the list made further down.
    QPointer<DocumentOverview> self(this);
    list->addWidget(overviewHead(session, host_, [self] {
        if (self) scrollToTop(self->scroll_, self->notes_, Motion::quick);
    }, column_));
    notes_ = nullptr;

    // While the summary is awaited, the head and the reading sign are the whole column: no button,
    // rows, gist or notes.
    if (session.marking().summaryWaiting()) {
        list->addSpacing(30);
        list->addWidget(new ClaudeReading(column_));
        list->addStretch(1);
        setPaneColumn(scroll_, column_, session.pageWidth());
        return;
    }

    list->addSpacing(20);
    auto* goRow = new QHBoxLayout;
    goRow->setSpacing(16);
    // Made without a label; refreshChoice() at the end of the rebuild fills it in.
    goButton_ = new ReaderButton(QString(), ReaderButton::Kind::primary, ReaderButton::Size::small,
                                 column_);
    goButton_->setObjectName(QStringLiteral("OverviewGo"));
    connect(goButton_, &ReaderButton::clicked, this, [this] {
        if (session_)
            start(*session_);
    });
    goRow->addWidget(goButton_);
    goRow->addStretch(1);
    list->addLayout(goRow);
    Settle::apply(goButton_, 0);

    // Missing at position 0, as in holding(), so an unopened document has no "Where you were".
    const auto* here = session.position() > 0 ? session.sectionAtPosition() : nullptr;
    if (here) {
        auto* where = new QWidget(column_);
        auto* whereColumn = new QVBoxLayout(where);
        whereColumn->setContentsMargins(0, 24, 20, 0);
        whereColumn->setSpacing(8);
        QString kicker = QStringLiteral("Where you were");
        if (const auto last = session.lastReadAt())
            kicker += QStringLiteral(" · ") + relativeTime(*last, session.clock().now());
        whereColumn->addWidget(new Kicker(kicker, where));
        // Without a last sentence the kicker stands alone.
        if (const auto* sentence = session.lastSentenceRead()) {
            auto* text = new StyledLabel(&PaneStyles::sentence, Palette::pageText, where);
            wrapping(text, 40);
            text->setText(session.plan().text(*sentence));
            whereColumn->addWidget(text);
            pointAfterText(text, 8, true);
        }
        where->setAccessibleDescription(QStringLiteral("Section ") + QString::number(here->index + 1) +
                                        QStringLiteral(" of ") +
                                        QString::number(session.plan().sections.size()));
        list->addWidget(where);
        Settle::apply(where, 1);
    }

    list->addSpacing(24);
    // Section i's row goes in at rowsAt_ + i, also on later turns when gist and notes already
    // stand below. Anything added above the rows must therefore be in the list before this line.
    rowsAt_ = list->count();
    // The entrance runs down the page: the button takes step 0, the place block 1, section 0 step
    // 3, and section 8 and those after it step 11, the cap.
    addRows(rowsAtOnce);

    auto* gist = overviewGist(session, claudeState_, column_);
    if (!gist->empty()) {
        list->addSpacing(32);
        list->addWidget(gist);
        Settle::apply(gist, 4);
    } else {
        // The gist is already a child of the column; left there outside the layout, it would
        // remain as a stray widget.
        delete gist;
    }
    if (auto* notes = overviewNotes(session, host_, column_)) {
        notes_ = notes;
        list->addSpacing(32);
        list->addWidget(notes);
        Settle::apply(notes, 4);
    }
    list->addStretch(1);
    setPaneColumn(scroll_, column_, session.pageWidth());
    // A chosen section past the first batch gets its row here, and the rest start at once; the
    // timer that addRestLater() sets then finds restStarted_ true and does nothing.
    refreshChoice();
    addRestLater();
}

void DocumentOverview::addRows(int count) {
    // Callers have checked session_ and set column_; this method relies on both.
    ReaderSession& session = *session_;
    auto* list = static_cast<QVBoxLayout*>(column_->layout());
    const auto& sections = session.plan().sections;
    // Taken before the loop, as rowCount() grows with each row. With 60 sections, 48 rows and a
    // count of 24, end is 60 and 12 rows are added.
    const int end = std::min(int(sections.size()), rowCount() + count);
    // A row shown in a column on screen has the whole column laid out at once, every row's
    // text wrapped anew: the layout sits out while the rows join, and lays them out once after.
    const bool onScreen = column_->isVisible();
    list->setEnabled(false);
    for (int i = rowCount(); i < end; ++i) {
        const auto& section = sections[std::size_t(i)];
        auto* shown = new OverviewRow(session, section, column_);
        list->insertWidget(rowsAt_ + i, shown);
        if (onScreen) shown->show();
        rows_.push_back(shown);
        // The rows made on later turns join below the first screenful and are in place by the
        // time they are scrolled to: hundreds of entrances would run unseen, each with its own
        // animation and effect.
        if (i < rowsAtOnce) Settle::apply(shown, std::min(section.index + 3, lastRowStep));
    }
    list->setEnabled(true);
}

// A long document's hundreds of rows would hold its overview's first paint: past the first
// screenful they come a few at a time, each turn after the overview has had its own. They
// start once the first screenful's entrance has played, as made beside it they would take the
// frames it is drawn in; a reader who scrolls first has them start then.
void DocumentOverview::addRestLater() {
    if (!session_ || rowCount() >= int(session_->plan().sections.size()))
        return;
    // The scroll bar outlives the column, so the column is the context: the connection ends with
    // it instead of piling up at each rebuild.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, column_, [this] { startRest(); });
    // The delay of the last step plus the length of one entrance, turned into milliseconds and
    // rounded up so the rest can't start early.
    const double entrance = Settle::startAfter(lastRowStep, 0) + Settle::seconds;
    QTimer::singleShot(int(std::ceil(entrance * 1000)), column_, [this] { startRest(); });
}

void DocumentOverview::startRest() {
    // Scrolling, the timer and a far choice all lead here, and scrolling does so repeatedly; the
    // flag lets one chain of turns run for each column.
    if (restStarted_ || !session_)
        return;
    restStarted_ = true;
    addRestInTurns();
}

void DocumentOverview::addRestInTurns() {
    if (!session_ || rowCount() >= int(session_->plan().sections.size()))
        return;
    // A zero timer goes back to the event loop between batches, so painting and input get their
    // turn. With 100 sections the rows go 24, 48, 72, 96, 100, and the next check ends the chain.
    // The column as context stops it when the column goes.
    QTimer::singleShot(0, column_, [this] {
        addMoreRows(rowsAtOnce);
        addRestInTurns();
    });
}

// Rows joined below those shown: the column holds its wrapped rows' height, and the new rows'
// joins it.
void DocumentOverview::addMoreRows(int count) {
    if (!session_)
        return;
    // Kept because addRows() may add fewer rows than asked for; the heights below are summed over
    // the rows that really joined.
    const int before = rowCount();
    addRows(count);
    if (column_->layout()->hasHeightForWidth()) {
        int added = 0;
        for (int i = before; i < rowCount(); ++i) {
            // heightForWidth() answers -1 for a widget whose height does not depend on its width,
            // and the size hint stands in for it.
            const int height = rows_[std::size_t(i)]->heightForWidth(column_->width());
            added += height >= 0 ? height : rows_[std::size_t(i)]->sizeHint().height();
        }
        column_->setMinimumHeight(column_->minimumHeight() + added);
    }
}

} // namespace lumera
