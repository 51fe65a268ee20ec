/*
 * Makes the two screens that follow the end of a document: the takeaways, and a finished card with
 * the ways on from there. EndFigures words the lines of figures for both. The selected takeaway is
 * kept by the session: hovering or clicking a row asks the session to select it, and the session's
 * signal comes back through refreshRows() to restyle the rows. The takeaways screen rebuilds
 * itself when the item or page width changes, while the card is filled once in its constructor.
 */
#include "panes/EndScreens.h"

#include "panes/PaneParts.h"
#include "panes/PaneScroll.h"
#include "panes/ReadingPanesHost.h"
#include "style/Labels.h"
#include "style/Motion.h"
#include "style/Pressable.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace EndFigures {

QString minutesText(double seconds) {
    // Negative and non-finite times become 0:00. Minutes are not carried into hours: 125.4 seconds
    // gives 2:05 and 3725 gives 62:05.
    const long long whole = std::isfinite(seconds) ? std::max(0LL, std::llround(seconds)) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString readingTime(double seconds) {
    return minutesText(seconds) + QStringLiteral(" min");
}

namespace {
QString words(const ReaderSession& session) {
    return QLocale().toString(session.plan().wordCount()) + QStringLiteral(" words");
}
} // namespace

QString takeawaysLine(const ReaderSession& session) {
    QString line = QStringLiteral("Finished · ") + words(session);
    // Under one second of active reading the time is left out, rather than shown as next to
    // nothing.
    const double active = session.readingTime().activeSeconds();
    if (active >= 1)
        line += QStringLiteral(" · ") + readingTime(active);
    return line;
}

QString finishedLine(const ReaderSession& session) {
    // The parts are joined at the end, so one that is left out leaves no stray separator.
    QStringList parts{words(session)};
    const double active = session.readingTime().activeSeconds();
    if (active >= 1)
        parts << readingTime(active);
    const auto takeaways = session.currentTakeaways().size();
    if (takeaways > 0)
        parts << QString::number(takeaways) + QStringLiteral(" takeaways");
    return parts.join(QStringLiteral(" · "));
}

} // namespace EndFigures

namespace {
// Has to be at least TakeawayRow::barLeft, or the bar would be cut off at the column's edge: 24 of
// margin less 18 leaves it 6 inside.
constexpr int barRoom = 24;
}

namespace {

// The blue mark beside the selected takeaway; it grows from its centre.
class TakeawayBar : public QWidget {
public:
    using QWidget::QWidget;
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::claude));
        // A corner radius of half the width makes the ends fully round.
        painter.drawRoundedRect(QRectF(rect()), width() / 2.0, width() / 2.0);
    }
};

// A plain button set in small capitals in the strong ink.
class CapsButton : public Pressable {
public:
    CapsButton(const QString& title, QWidget* parent) : Pressable(parent), title(title) {
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const TextStyle style = TextStyle::caps();
        const QFontMetricsF metrics(style.font());
        // Measures the text as the style shows it, not the title as given, and rounds the width
        // up, since a fraction lost here would clip the last letter: painting does not elide.
        return {int(std::ceil(metrics.horizontalAdvance(style.shown(title)))), int(style.line)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        TextStyle::caps().draw(painter, QRectF(rect()), TextStyle::caps().shown(title),
                               Palette::color(Palette::strong), Qt::AlignLeft | Qt::AlignVCenter,
                               Qt::ElideNone);
    }

private:
    QString title;
};

} // namespace

// One takeaway: its number, its text, and a way to highlight the sentence it rests on.
class TakeawayRow : public QWidget {
public:
    static constexpr int barWidth = 2;
    static constexpr int barInset = 16; // from the row's top and bottom
    static constexpr int barLeft = 18;  // the bar stands this far left of the row

    TakeawayRow(ReaderSession& session, int index, const Salience::Takeaway& takeaway,
                QWidget* parent)
        : QWidget(parent), session(&session), index(index), evidence(takeaway.evidence) {
        setCursor(Qt::PointingHandCursor);
        // A child of the column, not of the row: the bar stands left of the row, and Qt clips a
        // child to its parent's rectangle.
        bar = new TakeawayBar(parent);
        bar->setObjectName(QStringLiteral("takeawayBar"));
        // Lets the pointer through to whatever lies beneath the bar.
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        bar->hide();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(4);
        // The number and the marks are smaller than the text: they sit on its first baseline.
        const int drop = std::max(0, int(std::lround(PaneStyles::takeaway().baseline() -
                                                     TextStyle::caps().baseline())));
        // Pushes a small label down by the difference of the two baselines: with the text's at 20
        // and the capitals' at 12, the drop is 8. The stretch below keeps it at the first line
        // when the text wraps to several.
        const auto onBaseline = [row, drop](QWidget* widget) {
            auto* holder = new QVBoxLayout;
            holder->setContentsMargins(0, drop, 0, 0);
            holder->addWidget(widget);
            holder->addStretch(1);
            row->addLayout(holder);
        };
        auto* number = new StyledLabel(&TextStyle::caps, Palette::secondary, this);
        number->setObjectName(QStringLiteral("takeawayNumber"));
        // Padded to two digits and given a fixed width, so the texts of rows 01 and 10 start at
        // the same place.
        number->setText(QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')));
        number->setFixedWidth(32);
        onBaseline(number);
        text = new StyledLabel(&PaneStyles::takeaway, Palette::pageText, this);
        wrapping(text, 30);
        text->setText(takeaway.text);
        row->addWidget(text, 1, Qt::AlignTop);
        row->addSpacing(8);
        mark = new StyledLabel(&TextStyle::caps, Palette::secondary, this);
        mark->setElide(Qt::ElideNone);
        mark->setText(QStringLiteral("Highlighted"));
        onBaseline(mark);
        highlight = new CapsButton(QStringLiteral("Highlight"), this);
        highlight->setAccessibleName(QStringLiteral("Highlight the sentence this takeaway rests on"));
        QObject::connect(highlight, &Pressable::clicked, this, [this] {
            if (this->session)
                this->session->highlights().highlightTakeaway(this->index);
        });
        onBaseline(highlight);
        setAccessibleName(takeaway.text);
        setAccessibleDescription(QStringLiteral("Shows the sentence it rests on in the margin"));
        // Sets the first colours and hides the marks that don't apply; until this call both the
        // mark and the button would show.
        refresh();
    }

    // The column owns the bar, so deleting the row alone would leave it behind. If the column has
    // deleted the bar first, the QPointer is null and the delete does nothing.
    ~TakeawayRow() override { delete bar; }

    // Brings the row in line with the session. It may be called at any time and as often as
    // needed, since it reads the state afresh.
    void refresh() {
        if (!session)
            return;
        const bool selected = session->selectedTakeaway() == index;
        const bool marked = session->highlights().isHighlighted(evidence);
        text->setColor(selected ? Palette::ink : Palette::pageText);
        mark->setVisible(marked);
        // The button shows only on the selected row, and gives way to the word "Highlighted" once
        // the sentence is marked, so the two never show together.
        highlight->setVisible(!marked && selected);
        // Calls that only concern highlights stop here; without this they would start the bar's
        // animation again.
        if (selected == shownSelected)
            return;
        shownSelected = selected;
        // Starts from the bar's present size, so a selection reversed halfway does not jump: a bar
        // at 0.4 that loses the selection shrinks from 0.4 to 0.
        const double from = grown;
        const double to = selected ? 1 : 0;
        QPointer<TakeawayRow> self(this);
        Motion::play(this, Motion::quick, [self, from, to](double progress) {
            // The animation's step may run after a rebuild has removed the row.
            if (!self)
                return;
            self->grown = from + (to - from) * progress;
            self->placeBar();
        }, true);
    }

protected:
    // The bar is placed in the column's coordinates, so it has to follow the row's moves as well
    // as its changes of size.
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        placeBar();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        placeBar();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && session)
            session->selectTakeaway(index);
    }
    // Hovering is enough to select. The test spares the session a repeated selection when the
    // pointer comes back to the selected row.
    void enterEvent(QEnterEvent*) override {
        if (session && session->selectedTakeaway() != index)
            session->selectTakeaway(index);
    }

private:
    // The bar lives beside the row in the column, left of the row's leading edge.
    void placeBar() {
        // The bar grows from its middle: for a row 72 high, full is 40; at grown 0.5 it shows 20,
        // starting 16 + 10 = 26 below the row's top. A row of 32 or less leaves no room and gives
        // 0.
        const double full = std::max(0, height() - 2 * barInset);
        const double shown = full * grown;
        bar->setGeometry(x() - barLeft, int(std::lround(y() + barInset + (full - shown) / 2)),
                         barWidth, int(std::lround(shown)));
        // Hidden below one pixel, which also covers rows that aren't selected.
        bar->setVisible(shown >= 1);
    }

    QPointer<ReaderSession> session;
    int index;
    QString evidence;
    StyledLabel* text;
    StyledLabel* mark;
    CapsButton* highlight;
    QPointer<QWidget> bar;
    bool shownSelected = false;
    double grown = 0;
};

TakeawaysScreen::TakeawaysScreen(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("HubTakeaways"));
    setAttribute(Qt::WA_TranslucentBackground);
    scroll_ = paneScroll(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    later_ = std::make_unique<Later>(this, [this] { rebuild(); });
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        using Field = ReaderSession::Field;
        // A new selection restyles the rows in place; a rebuild would throw away the bars halfway
        // through their animation.
        if (field == Field::selectedTakeaway)
            refreshRows();
        else if (field == Field::pageWidth || field == Field::item)
            later_->ask();
    });
    connect(&session.highlights(), &SessionHighlights::changed, this, [this] { refreshRows(); });
    // Run at once, so the rows exist by the time showEvent() starts their entrance.
    rebuild();
}

TakeawaysScreen::~TakeawaysScreen() = default;

QWidget* TakeawaysScreen::row(int index) const {
    return index >= 0 && index < int(rows_.size()) ? rows_[std::size_t(index)] : nullptr;
}

void TakeawaysScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first showing alone selects a takeaway and plays the entrance. Showing the screen again
    // keeps the reader's selection, and rows made by a later rebuild appear without the entrance.
    if (shown_ || !session_)
        return;
    shown_ = true;
    // The list opens on its first takeaway.
    if (!session_->selectedTakeaway() && !session_->currentTakeaways().empty())
        session_->stepTakeaway(1);
    // Each row's value is 0.04 above the one before, 0.12, 0.16, 0.20 and so on, which staggers
    // them down the list.
    for (int i = 0; i < int(rows_.size()); ++i)
        fadeAndRise(rows_[std::size_t(i)], 0.12 + 0.04 * i, Motion::quick);
}

void TakeawaysScreen::refreshRows() {
    for (auto* shown : rows_)
        shown->refresh();
}

void TakeawaysScreen::rebuild() {
    if (!session_)
        return;
    ReaderSession& session = *session_;
    // Emptied before the old column is replaced, as refreshRows() would otherwise reach rows that
    // went with it.
    rows_.clear();
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* list = new QVBoxLayout(column);
    // Room on both sides for the selection bar, which stands left of the page.
    list->setContentsMargins(barRoom, 40, barRoom, 32);
    list->setSpacing(0);

    auto* figures = new QHBoxLayout;
    auto* finished = new StyledLabel(&TextStyle::caps, Palette::secondary, column);
    finished->setText(EndFigures::takeawaysLine(session));
    figures->addWidget(finished, 1);
    figures->addSpacing(12);
    auto* pace = new StyledLabel(&TextStyle::caps, Palette::secondary, column);
    pace->setElide(Qt::ElideNone);
    pace->setText(QString::number(session.readingTime().pace().wordsAMinute()) +
                  QStringLiteral(" wpm"));
    figures->addWidget(pace);
    list->addLayout(figures);

    list->addSpacing(30);
    auto* title = new StyledLabel(&PaneStyles::display, Palette::ink, column);
    wrapping(title, 3);
    title->setText(session.item().document.title);
    list->addWidget(title);

    // One copy of the list serves both the count in the heading and the rows, so the two agree.
    const auto takeaways = session.currentTakeaways();
    list->addSpacing(24);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new ClaudeLabel(
        QStringLiteral("Takeaways · ") + QString::number(takeaways.size()), false, column));
    heading->addStretch(1);
    heading->addWidget(new KeyHint(QStringLiteral("H"), QStringLiteral("Highlight its sentence"),
                                      column));
    list->addLayout(heading);

    list->addSpacing(20);
    for (int i = 0; i < int(takeaways.size()); ++i) {
        // The index is what the row hands the session to select or highlight, so the rows have to
        // keep the order of the session's list.
        auto* shown = new TakeawayRow(session, i, takeaways[std::size_t(i)], column);
        rows_.push_back(shown);
        list->addWidget(shown);
    }

    list->addSpacing(24);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto* done = new ReaderButton(QStringLiteral("Done"), ReaderButton::Kind::primary,
                                  ReaderButton::Size::small, column);
    done->setAccessibleName(QStringLiteral("Done"));
    connect(done, &ReaderButton::clicked, this, [this] {
        if (session_)
            session_->continueReading();
    });
    auto* again = new ReaderButton(QStringLiteral("Read again"), ReaderButton::Kind::ghost,
                                   ReaderButton::Size::small, column);
    connect(again, &ReaderButton::clicked, this, [this] {
        if (session_)
            session_->startOver();
    });
    buttons->addWidget(done);
    buttons->addWidget(again);
    buttons->addStretch(1);
    list->addLayout(buttons);
    list->addStretch(1);
    // The side margins are added to the page width so that the text keeps that width: a page of
    // 600 needs a column of 648.
    setPaneColumn(scroll_, column, session.pageWidth() + 2 * barRoom);
    if (shown_)
        refreshRows();
}

FinishedCard::FinishedCard(ReaderSession& session, ReadingPanesHost* host, QWidget* parent)
    : QWidget(parent), session_(&session), host_(host) {
    setObjectName(QStringLiteral("HubFinished"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Filled in by topColumn(); the widgets below take it as their parent.
    QWidget* column = nullptr;
    auto* list = topColumn(this, session.pageWidth(), 120, column);
    list->addWidget(new Kicker(QStringLiteral("Finished"), column));
    list->addSpacing(4);
    auto* title = new StyledLabel(&PaneStyles::display, Palette::ink, column);
    wrapping(title, 3);
    title->setText(session.item().document.title);
    list->addWidget(title);
    list->addSpacing(16);
    auto* figures = new StyledLabel(&TextStyle::caps, Palette::secondary, column);
    figures->setText(EndFigures::finishedLine(session));
    list->addWidget(figures);
    list->addSpacing(24);

    const QUuid id = session.item().document.id;
    // Without a host there is no next document, and the card offers "Read again" and "Back" alone.
    const auto next = host ? host->nextDocument(id) : std::nullopt;
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    if (next) {
        next_ = new ReaderButton(QStringLiteral("Next: ") + next->title, ReaderButton::Kind::primary,
                                 ReaderButton::Size::small, column);
        // Caps a long title at 60 percent of the page, but not below 120: a page of 600 gives 360,
        // one of 150 gives 120 instead of 90.
        next_->setMaximumWidth(std::max(120, int(session.pageWidth() * 0.6)));
        // Copied for the handler, as next is gone once the constructor returns.
        const QUuid nextID = next->id;
        connect(next_, &ReaderButton::clicked, this, [this, nextID] {
            if (host_)
                host_->openDocument(nextID);
        });
        buttons->addWidget(next_);
    }
    // Takes the primary look when there is no next document, so the card has one primary button
    // either way.
    again_ = new ReaderButton(QStringLiteral("Read again"),
                              next ? ReaderButton::Kind::ghost : ReaderButton::Kind::primary,
                              ReaderButton::Size::small, column);
    connect(again_, &ReaderButton::clicked, this, [this] {
        if (session_)
            session_->startOver();
    });
    buttons->addWidget(again_);
    const auto project = host ? host->homeProject(id) : std::nullopt;
    // Carries the name of the document's project when the host knows one, and "Back" otherwise;
    // the click does the same in both cases.
    back_ = new ReaderButton(project.value_or(QStringLiteral("Back")), ReaderButton::Kind::ghost,
                             ReaderButton::Size::small, column);
    connect(back_, &ReaderButton::clicked, this, [this] {
        if (host_)
            host_->leaveReader();
    });
    buttons->addWidget(back_);
    buttons->addStretch(1);
    list->addLayout(buttons);
}

} // namespace lumera
