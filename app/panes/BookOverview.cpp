/*
 * Shows a book's front page as one scrolling column, from the head and the next sitting to the
 * chapter map, the contents list and the notes. rebuild makes that column anew from the session
 * and the outline; changes elsewhere ask later_, whose callback is rebuild. What must last from
 * one column to the next lives in members: the open chapter, whether the list shows, and the
 * ContentsView, which moves along while it is open. BookPicture paints the map and hands a clicked
 * chapter to revealContents, which opens the list and scrolls there.
 */
#include "panes/BookOverview.h"

#include "panes/BookMeasures.h"
#include "panes/ContentsModel.h"
#include "panes/ContentsRowDelegate.h"
#include "panes/ContentsView.h"
#include "panes/NoteLists.h"
#include "panes/OverviewDetail.h"
#include "panes/OutlineLabels.h"
#include "panes/PaneParts.h"
#include "panes/PaneScroll.h"
#include "panes/ReadingPanesHost.h"
#include "reader/ReaderMarking.h"
#include "style/AccessibleControl.h"
#include "style/Icons.h"
#include "style/Labels.h"

#include <QAccessibleActionInterface>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <set>

namespace lumera {

namespace {

// The contents row's chevron, turned down while the list is open.
class Chevron : public QWidget {
public:
    // The state is fixed for the widget's life: a toggle leads to a rebuild, which makes a new
    // chevron.
    Chevron(bool open, QWidget* parent) : QWidget(parent), open(open) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // With the origin at the centre, the turn keeps the icon in place and its box runs from -6
        // to 6.
        painter.translate(width() / 2.0, height() / 2.0);
        if (open)
            painter.rotate(90);
        Icons::draw(painter, QRectF(-6, -6, 12, 12), QStringLiteral("chevron.right"),
                    Palette::color(Palette::secondary), 11);
    }

private:
    bool open;
};

// A row that is one click target, with an optional fill behind it and a rule under it.
class ClickRow : public QWidget {
public:
    explicit ClickRow(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }
    std::function<void()> onClick;
    bool filled = false;
    bool ruled = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (filled) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::rowFill));
            painter.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        if (ruled)
            painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::color(Palette::softRule));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // A release outside the row cancels the click. A row without onClick does nothing here,
        // which lets the sitting rows use this class as plain rows with a rule.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) ||
            !onClick)
            return;
        const auto click = onClick; // the row may go with what the click changes
        click();
    }
};

// `natural` turns eliding off, for short texts such as times that sit beside a title which may be
// cut; otherwise the label's own elide mode stands.
StyledLabel* text(StyledLabel::StyleMaker style, Palette::Member color, const QString& words,
                  QWidget* parent, bool natural = false) {
    auto* label = new StyledLabel(std::move(style), color, parent);
    label->setText(words);
    if (natural)
        label->setElide(Qt::ElideNone);
    return label;
}

// A dot of a given colour and size, centred in its box.
class Dot : public QWidget {
public:
    Dot(Palette::Member color, double size, int box, QWidget* parent)
        : QWidget(parent), color(color), size(size) {
        setFixedSize(box, box);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(color));
        painter.drawEllipse(QPointF(width() / 2.0, height() / 2.0), size / 2, size / 2);
    }

private:
    Palette::Member color;
    double size;
};

QString cellTip(const BookOutline::Chapter& chapter, int pace) {
    return QString::number(*chapter.number) + QStringLiteral(" · ") + chapter.title +
           QStringLiteral(" · ") + minutesLabel(minutesOf(chapter.wordCount, pace));
}

// The book map's picture: one capsule per numbered chapter, or one bar for the whole book.
// A screen reader meets each capsule as a button whose press opens its chapter.
class BookPicture : public QWidget, public AccessibleControl {
public:
    BookPicture(ReaderSession& session, const BookOutline& outline,
                std::function<void(int)> reveal, QWidget* parent)
        : QWidget(parent), AccessibleControl(this, QAccessible::Grouping), session(&session), outline(outline),
          reveal(std::move(reveal)), numbered(outline.numbered()) {
        setCursor(Qt::PointingHandCursor);
        // Without tracking, moves arrive only while a button is down and the tooltip would not
        // follow the pointer.
        setMouseTracking(true);
        // The heights fit what paintEvent draws: under the strip, numbers start at 14 and part
        // names at 32; under the bar, numbers start at 18. Move one and the other has to follow.
        setFixedHeight(strip() ? (outline.parts.empty() ? 30 : 48) : 34);
        // Set once, so the percent in it holds for the position at construction; a new position
        // makes BookOverview build a new picture.
        setAccessibleName(accessible());
        if (strip())
            setAccessibleParts([this] { return capsules(); },
                               [this](int index, const QString& action) {
                                   // `index` counts capsules and is no chapter index: cells()
                                   // repeats the order capsules() used, and the first member of
                                   // each entry is the chapter. `this->reveal` is the member, as
                                   // the plain name would mean the constructor's parameter,
                                   // already moved from.
                                   const auto all = cells();
                                   if (action == QAccessibleActionInterface::pressAction() && this->reveal &&
                                       index >= 0 && index < int(all.size()))
                                       this->reveal(all[std::size_t(index)].first);
                               });
    }

    std::vector<AccessiblePart> capsules() const {
        std::vector<AccessiblePart> made;
        // The session may be gone when a screen reader asks; the position then counts as 0.
        const int read = outline.wordsBefore(session ? session->position() : 0);
        for (const auto& [index, box] : cells()) {
            const auto& chapter = outline.chapters[std::size_t(index)];
            // The percent below is cut off, not rounded: 0.996 is read out as 99, and 100 means
            // the chapter is finished.
            const double progress = BookMeasures::chapterProgress(outline, chapter, read);
            AccessiblePart part;
            part.key = QString::number(index);
            part.name = QStringLiteral("Chapter ") + QString::number(*chapter.number) + QStringLiteral(", ") +
                        chapter.title + QStringLiteral(", ") + QString::number(int(progress * 100)) +
                        QStringLiteral(" percent read");
            // The target takes the picture's full height, as clicks do, and is widened outwards to
            // whole pixels.
            part.rect = QRectF(box.first, 0, box.second, height()).toAlignedRect();
            made.push_back(std::move(part));
        }
        return made;
    }

    // Forty chapters still get capsules, 41 get the bar. A book without numbered chapters counts
    // as a strip with nothing in it.
    bool strip() const { return numbered.size() <= 40; }

    QString accessible() const {
        if (strip())
            return QStringLiteral("The book");
        const int read = outline.wordsBefore(session->position());
        const double f = std::min(1.0, read / std::max(1.0, double(outline.wordCount())));
        return QStringLiteral("The book, ") + QString::number(numbered.size()) +
               QStringLiteral(" chapters, ") + QString::number(int(f * 100)) +
               QStringLiteral(" percent read");
    }

    // The chapter under a point of the strip, none between capsules.
    std::optional<int> cellAt(double x) const {
        // Height is not tested, so the number and the part's name below a capsule act for it too.
        // A capsule owns its left edge but not its right.
        for (const auto& [index, box] : cells())
            if (x >= box.first && x < box.first + box.second)
                return index;
        return std::nullopt;
    }

protected:
    // Worked out from the current width at each call, so that painting, clicks and the screen
    // reader's boxes agree after a resize.
    std::vector<std::pair<int, std::pair<double, double>>> cells() const {
        std::vector<std::pair<int, std::pair<double, double>>> placed;
        for (const auto& cell : BookMeasures::stripCells(outline, width()))
            placed.push_back({cell.chapter, {cell.left, cell.width}});
        return placed;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const int position = session->position();
        const int read = outline.wordsBefore(position);
        // At position 0 the book counts as unopened and no chapter is marked as current, even if
        // the outline finds one there.
        const bool begun = position > 0;
        const auto* current = outline.chapter(position);
        if (strip()) {
            const auto metrics = stripMetrics(int(numbered.size()), width());
            const TextStyle label = TextStyle::label();
            const std::set<int> labelled = BookMeasures::stripLabels(
                outline, width(), begun && current ? std::optional<int>(current->index) : std::nullopt);
            for (const auto& [index, box] : cells()) {
                const auto& chapter = outline.chapters[std::size_t(index)];
                const bool isCurrent = begun && current && current->index == index;
                const QRectF capsule(box.first, 0, box.second, 8);
                // The track comes first, then the read share over it: a capsule 40 wide at 0.25
                // gets 10 points of fill.
                painter.setBrush(Palette::color(Palette::softRule));
                painter.drawRoundedRect(capsule, 4, 4);
                const double progress = BookMeasures::chapterProgress(outline, chapter, read);
                if (progress > 0) {
                    // The clip gives the fill the capsule's rounded ends while its inner edge
                    // stays straight. Without the restore it would cut off the number drawn below.
                    painter.save();
                    QPainterPath clip;
                    clip.addRoundedRect(capsule, 4, 4);
                    painter.setClipPath(clip);
                    painter.setBrush(Palette::color(isCurrent ? Palette::text : Palette::read));
                    painter.drawRect(QRectF(box.first, 0, box.second * progress, 8));
                    painter.restore();
                }
                const int number = *chapter.number;
                if (labelled.count(index)) {
                    const QString digits = QString::number(number);
                    const double w = BookMeasures::numberLabelWidth(number);
                    // Has to be the same sum as in stripLabels, which tested these very boxes for
                    // overlap.
                    const double left = BookMeasures::labelLeft(box.first + box.second / 2 - w / 2, w, width());
                    label.draw(painter, QRectF(left, 14, w, label.line),
                               digits, Palette::color(isCurrent ? Palette::text : Palette::secondary),
                               Qt::AlignCenter, Qt::ElideNone);
                }
            }
            if (!outline.parts.empty()) {
                const TextStyle caps = TextStyle::caps();
                // x walks along the parts with the same widths and gaps as stripCells, so that
                // each name starts at its part's first capsule.
                double x = 0;
                const auto groups = chaptersByPart(numbered);
                const auto widths = BookMeasures::stripWidths(outline, width());
                for (auto group = groups.begin(); group != groups.end(); ++group) {
                    const auto& [part, chapters] = *group;
                    double w = metrics.barGap * (int(chapters.size()) - 1);
                    for (const auto& chapter : chapters)
                        w += widths.count(chapter.index) ? widths.at(chapter.index) : 3;
                    // A part's name may run on over the gap to the next part, the last one to
                    // the map's end, rather than be cut under a short part.
                    const double room = std::next(group) != groups.end() ? w + metrics.groupGap - 6 : width() - x;
                    // The next part starts at x + w + groupGap, so a name that runs on stops 6
                    // points before it. A group whose key is no index into parts gets no name but
                    // still moves x on.
                    if (part >= 0 && part < int(outline.parts.size()))
                        caps.draw(painter, QRectF(x, 32, std::max(w, room), caps.line),
                                  outline.parts[std::size_t(part)].label.toUpper(),
                                  Palette::color(Palette::secondary));
                    x += w + metrics.groupGap;
                }
            }
            return;
        }
        const double w = width();
        const double book = std::max(1, outline.wordCount());
        const double f = std::min(1.0, read / book);
        const QRectF bar(0, 2, w, 8);
        painter.setBrush(Palette::color(Palette::softRule));
        painter.drawRoundedRect(bar, 4, 4);
        if (f > 0) {
            painter.setBrush(Palette::color(Palette::read));
            // Eight points is the least width at which both rounded ends keep their shape, so a
            // book barely begun shows a round dot.
            painter.drawRoundedRect(QRectF(0, 2, std::max(w * f, 8.0), 8), 4, 4);
        }
        // The same formula as in barLabels, so that numbers and ticks line up.
        const auto x = [&](const BookOutline::Chapter& chapter) {
            return BookMeasures::chapterStart(outline, chapter) * w / book;
        };
        for (const auto& chapter : numbered)
            if (*chapter.number == 1 || *chapter.number % 10 == 0)
                painter.fillRect(QRectF(x(chapter), 2, 1, 8), Palette::color(Palette::rule));
        // The bar runs from 2 to 10, so this mark from 0 to 12 stands out 2 points above and
        // below. It shows where the current chapter starts, not the exact position, and a chapter
        // without a number gets one too.
        if (begun && current)
            painter.fillRect(QRectF(x(*current), 0, 2, 12), Palette::color(Palette::text));
        const TextStyle label = TextStyle::label();
        for (int index : BookMeasures::barLabels(outline, w)) {
            const auto& chapter = outline.chapters[std::size_t(index)];
            const QString digits = QString::number(*chapter.number);
            const double labelWidth = BookMeasures::numberLabelWidth(*chapter.number);
            label.draw(painter, QRectF(BookMeasures::labelLeft(x(chapter), labelWidth, w), 18, labelWidth, label.line), digits,
                       Palette::color(Palette::secondary), Qt::AlignLeft | Qt::AlignVCenter,
                       Qt::ElideNone);
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (!strip())
            return;
        const auto cell = cellAt(event->position().x());
        setToolTip(cell ? cellTip(outline.chapters[std::size_t(*cell)],
                                  session->readingTime().pace().wordsAMinute())
                        : QString());
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const double x = event->position().x();
        // In the strip a click in a gap does nothing; the bar finds a chapter for any point as
        // long as the book has a numbered one.
        const auto chapter = strip() ? cellAt(x) : BookMeasures::barChapter(outline, x, width());
        if (chapter && reveal)
            reveal(*chapter);
    }

private:
    QPointer<ReaderSession> session;
    // A reference, so whoever makes the picture keeps the outline in place for as long as the
    // picture can paint; BookOverview passes its member outline_.
    const BookOutline& outline;
    std::function<void(int)> reveal;
    std::vector<BookOutline::Chapter> numbered;
};

} // namespace

BookOverview::BookOverview(ReaderSession& session, BookOutline outline,
                                 ReadingPanesHost* host, QWidget* parent)
    : QWidget(parent), session_(&session), outline_(std::move(outline)), host_(host) {
    setObjectName(QStringLiteral("HubBookOverview"));
    setAttribute(Qt::WA_TranslucentBackground);
    scroll_ = paneScroll(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_);
    // The chapter being read is the one open when the list first shows, unless a click on the map
    // picks another.
    if (const auto* chapter = outline_.chapter(session.position()))
        openChapter_ = chapter->index;
    // Must exist before the connections below, whose callbacks use it.
    later_ = std::make_unique<Later>(this, [this] { rebuild(); });
    // Changes in other fields are passed over, since a rebuild replaces the whole column.
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        if (field == ReaderSession::Field::position || field == ReaderSession::Field::pageWidth ||
            DocumentHead::shows(field))
            later_->ask();
    });
    connect(&session.sourcePane(), &SourcePaneModel::changed, this,
            [this](SourcePaneModel::Field field) {
                if (DocumentHead::shows(field))
                    later_->ask();
            });
    // claudeState_ is handed over as a function, so a call gets the value of the latest rebuild
    // and not the one from construction.
    followHeadChanges(this, session, host_, [this] { later_->ask(); }, [this] { return claudeState_; });
    rebuild();
}

BookOverview::~BookOverview() = default;

void BookOverview::toggleContents() {
    showsContents_ = !showsContents_;
    later_->ask();
}

void BookOverview::setOpenChapter(std::optional<int> chapter) {
    openChapter_ = chapter;
    // The list opens the chapter in place; without it the next list opens there.
    if (contents_) contents_->contents().setOpenChapter(chapter);
}

void BookOverview::revealContents(int chapter) {
    // The open chapter is set first: an existing list opens it now, and a list made by the coming
    // rebuild takes it from openChapter_.
    setOpenChapter(chapter);
    showsContents_ = true;
    later_->ask();
    QPointer<BookOverview> self(this);
    // The list may not exist until rebuild has run, and scrollToChapter gives up without it, so
    // the scroll comes after a delay.
    QTimer::singleShot(380, this, [self, chapter] {
        if (self)
            self->scrollToChapter(chapter);
    });
}

void BookOverview::scrollToChapter(int chapter) {
    if (!contents_)
        return;
    const QModelIndex row = contents_->contents().chapterIndex(chapter);
    const QRect line = contents_->rowRect(row);
    if (!row.isValid() || line.isEmpty())
        return;
    const QRect body = ContentsRowDelegate::body(row, line);
    // Takes the row's middle in the coordinates of the scrolled widget and brings it to the middle
    // of the viewport: 1500 in a viewport 600 high gives 1200. The scroll bar holds values beyond
    // its range at its ends.
    const QPoint at = contents_->mapTo(scroll_->widget(), QPoint(0, body.center().y()));
    scroll_->verticalScrollBar()->setValue(at.y() - scroll_->viewport()->height() / 2);
}

// Makes the list on first use and hands back the same one while it lives, so a rebuild does not
// reset it.
ContentsView* BookOverview::keptContents() {
    if (contents_)
        return contents_;
    // The model starts from openChapter_, so a list closed and shown again has the same chapter
    // open. It becomes a child of the view and goes with it.
    auto* model = new ContentsModel(*session_, outline_, openChapter_);
    contents_ = new ContentsView(*session_, *model);
    model->setParent(contents_);
    connect(contents_, &ContentsView::openAsked, this, &BookOverview::setOpenChapter);
    connect(contents_, &ContentsView::rowsResized, this, &BookOverview::fitColumn);
    return contents_;
}

// Wrapped texts and the chapter list take the height they need at the column's width.
void BookOverview::fitColumn() {
    // The minimum height makes the scroll area give the column its full length at this width;
    // without it wrapped text could be squeezed.
    if (column_ && column_->layout() && column_->layout()->hasHeightForWidth())
        column_->setMinimumHeight(column_->layout()->totalHeightForWidth(column_->width()));
}

void BookOverview::rebuild() {
    // Stored before anything else: the function given to followHeadChanges reads it, and the gist
    // below takes it.
    claudeState_ = readWithClaudeState(host_);
    if (!session_)
        return;
    ReaderSession& session = *session_;
    // True for the first build alone; later ones follow reading and toggling and must not play the
    // entrance again.
    const bool entering = first_;
    first_ = false;
    const int position = session.position();
    const int pace = session.readingTime().pace().wordsAMinute();
    const bool begun = position > 0;
    sittingButton_ = nullptr;
    column_ = new QWidget;
    column_->setAttribute(Qt::WA_TranslucentBackground);
    list_ = new QVBoxLayout(column_);
    list_->setContentsMargins(0, 32, 0, 24);
    list_->setSpacing(0);
    const auto rise = [entering](QWidget* widget, double delay) {
        if (entering)
            fadeAndRise(widget, delay, OutlineMotion::settle);
    };

    QPointer<BookOverview> toNotes(this);
    list_->addWidget(overviewHead(session, host_, [toNotes] {
        // notes_ is read at the click, so it does not matter that it is filled in further down.
        if (toNotes) scrollToTop(toNotes->scroll_, toNotes->notes_, OutlineMotion::settle);
    }, column_));
    notes_ = nullptr;
    list_->addSpacing(24);
    if (!session.marking().summaryWaiting()) {
        auto* gist = overviewGist(session, claudeState_, column_);
        // Deleted rather than added, because an empty gist would leave two spaces of 24 points in
        // a row.
        if (gist->empty()) {
            delete gist;
        } else {
            list_->addWidget(gist);
            list_->addSpacing(24);
        }
    }

    // The next sitting.
    const auto sitting = outline_.sitting(position, 25 * pace, 32 * pace);
    // At 250 words a minute the limits passed above are 6250 and 8000 words. With no sitting, or
    // one without items, the whole block is left out and sittingButton_ stays null.
    if (sitting && !sitting->items.empty() && sitting->chapter < int(outline_.chapters.size())) {
        const auto& chapter = outline_.chapters[std::size_t(sitting->chapter)];
        auto* header = new QWidget(column_);
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(0, 0, 0, 0);
        headerRow->addWidget(new Label12(begun ? QStringLiteral("Next sitting") : QStringLiteral("First sitting"),
                                         Palette::secondary, header));
        headerRow->addStretch(1);
        headerRow->addWidget(text(&TextStyle::small, Palette::secondary,
                                  minutesLabel(minutesOf(sitting->wordCount(), pace)), header, true));
        list_->addWidget(header);
        rise(header, 0.12);

        // The chapter's label leads in ink; its title and when it was last read follow.
        QString rest;
        // The title is added for numbered chapters; for others the label has to say enough by
        // itself, as in afterSitting.
        if (chapter.number)
            rest += QStringLiteral("  ") + chapter.title;
        if (begun && session.lastReadAt())
            rest += QStringLiteral(" · from ") + relativeTime(*session.lastReadAt(), session.clock().now());
        auto* chapterText = new QWidget(column_);
        chapterText->setObjectName(QStringLiteral("sittingChapter"));
        auto* chapterRow = new QHBoxLayout(chapterText);
        chapterRow->setContentsMargins(0, 0, 0, 0);
        chapterRow->setSpacing(0);
        chapterRow->addWidget(text([] {
            TextStyle style = TextStyle::small();
            style.weight = TextStyle::Weight::medium;
            return style;
        }, Palette::text, chapterLabel(chapter, outline_.parts), chapterText, true));
        chapterRow->addWidget(text(&TextStyle::small, Palette::secondary, rest, chapterText), 1);
        chapterText->setAccessibleName(chapterLabel(chapter, outline_.parts) + rest);
        list_->addSpacing(12);
        list_->addWidget(chapterText);
        list_->addSpacing(4);
        rise(chapterText, 0.16);

        // Each dot's bottom sits 3 points above its title's first baseline.
        const int dotTop =
            std::max(0, int(std::lround(PaneStyles::sectionTitle().baseline() - 3 - 6)));
        const int n = int(sitting->items.size());
        for (int i = 0; i < n; ++i) {
            const auto& item = sitting->items[std::size_t(i)];
            if (item.section < 0 || item.section >= int(chapter.sections.size()))
                continue;
            const auto& section = chapter.sections[std::size_t(item.section)];
            // Used for its rule alone: with the arrow cursor and no onClick it is not a target.
            auto* shown = new ClickRow(column_);
            shown->ruled = true;
            shown->setCursor(Qt::ArrowCursor);
            auto* line = new QHBoxLayout(shown);
            line->setContentsMargins(0, 8, 0, 8);
            line->setSpacing(12);
            auto* dot = new Dot(Palette::text, 6, 6, shown);
            dot->setObjectName(QStringLiteral("sittingDot"));
            auto* dotColumn = new QVBoxLayout;
            // With a baseline at 20, dotTop is 11: the dot of 6 ends at 17, 3 above it. The row's
            // top margin moves title and dot alike.
            dotColumn->setContentsMargins(0, dotTop, 0, 0);
            dotColumn->addWidget(dot);
            dotColumn->addStretch(1);
            line->addLayout(dotColumn);
            auto* title = text(&PaneStyles::sectionTitle, Palette::strong, section.title, shown);
            wrapping(title, 2);
            line->addWidget(title, 1, Qt::AlignTop);
            line->addSpacing(8);
            line->addWidget(text(&TextStyle::small, Palette::secondary,
                                 BookMeasures::sittingMinutes(item, pace), shown, true),
                            0, Qt::AlignTop);
            shown->setAccessibleName(section.title + QStringLiteral(", ") +
                                     BookMeasures::sittingMinutes(item, pace));
            list_->addWidget(shown);
            // Header and chapter took 0.12 and 0.16, so the first row starts at 0.20 and each next
            // one 0.04 later, up to 0.60 from the eleventh on. The cap keeps a long sitting from
            // holding back its last rows.
            rise(shown, 0.12 + 0.04 * std::min(i + 2, 12));
        }
        if (const auto after = BookMeasures::afterSitting(outline_, *sitting)) {
            auto* then = text(&TextStyle::small, Palette::secondary,
                              QStringLiteral("Then ") + after->label + QStringLiteral(" · ") +
                                  minutesLabel(minutesOf(after->words, pace)),
                              column_);
            list_->addSpacing(12);
            list_->addWidget(then);
            rise(then, 0.12 + 0.04 * std::min(n + 2, 12));
        }
        list_->addSpacing(24);
        auto* buttonRow = new QWidget(column_);
        auto* buttonLine = new QHBoxLayout(buttonRow);
        buttonLine->setContentsMargins(0, 0, 0, 0);
        sittingButton_ = new ActionChip(begun ? QStringLiteral("Resume") : QStringLiteral("Begin"), chipHeight,
                                        buttonRow);
        // Resume and Begin both go to the current position, read at the click so that it is the
        // latest one.
        connect(sittingButton_, &ActionChip::clicked, this, [this] {
            if (session_)
                session_->go(session_->position());
        });
        buttonLine->addWidget(sittingButton_);
        buttonLine->addStretch(1);
        list_->addWidget(buttonRow);
        rise(buttonRow, 0.12 + 0.04 * std::min(n + 3, 12));
    }

    // The book map.
    list_->addSpacing(48);
    map_ = new QWidget(column_);
    auto* mapColumn = new QVBoxLayout(map_);
    mapColumn->setContentsMargins(0, 0, 0, 0);
    mapColumn->setSpacing(12);
    auto* mapHeader = new QHBoxLayout;
    mapHeader->addWidget(new Label12(QStringLiteral("The book"), Palette::secondary, map_));
    mapHeader->addStretch(1);
    mapHeader->addWidget(text(&TextStyle::small, Palette::secondary,
                              BookMeasures::bookCounts(outline_, position, pace), map_, true));
    mapColumn->addLayout(mapHeader);
    // Shared by the map and the contents row, whose callbacks do nothing once the pane is gone.
    QPointer<BookOverview> self(this);
    mapColumn->addWidget(new BookPicture(session, outline_, [self](int chapter) {
        if (self)
            self->revealContents(chapter);
    }, map_));
    list_->addWidget(map_);
    rise(map_, 0.36);

    // The contents row and the chapter list.
    list_->addSpacing(32);
    auto* contentsRow = new ClickRow(column_);
    contentsRow_ = contentsRow;
    contentsRow->ruled = true;
    auto* contentsStack = new QVBoxLayout(contentsRow);
    contentsStack->setContentsMargins(0, 0, 0, 0);
    contentsStack->setSpacing(0);
    contentsStack->addWidget(new PaneRule(contentsRow));
    auto* contentsLine = new QHBoxLayout;
    contentsLine->setContentsMargins(0, 10, 0, 10);
    contentsLine->setSpacing(8);
    contentsLine->addWidget(new Chevron(showsContents_, contentsRow));
    auto* word = text([] {
        TextStyle style = TextStyle::body();
        style.weight = TextStyle::Weight::medium;
        return style;
    }, Palette::text, QStringLiteral("Contents"), contentsRow, true);
    contentsLine->addWidget(word);
    contentsLine->addStretch(1);
    contentsLine->addWidget(text(&TextStyle::small, Palette::secondary,
                                 QString::number(outline_.numbered().size()) +
                                     QStringLiteral(" chapters · ") +
                                     minutesLabel(minutesOf(outline_.wordCount(), pace)),
                                 contentsRow, true));
    contentsStack->addLayout(contentsLine);
    contentsRow->setAccessibleName(showsContents_ ? QStringLiteral("Hide contents")
                                                  : QStringLiteral("Show contents"));
    contentsRow->onClick = [self] {
        if (self)
            self->toggleContents();
    };
    list_->addWidget(contentsRow);
    rise(contentsRow, 0.40);
    if (showsContents_) {
        list_->addSpacing(8);
        // addWidget takes an open list out of the old column before setPaneColumn below puts the
        // new one in place, so the list carries on with its state.
        list_->addWidget(keptContents());
    } else {
        // The model goes with its view. The checks of contents_ below and in the other methods
        // need it to read null after this.
        delete contents_;
    }
    if (auto* notes = overviewNotes(session, host_, column_)) {
        notes_ = notes;
        list_->addSpacing(32);
        list_->addWidget(notes);
        rise(notes, 0.40);
    }
    list_->addStretch(1);
    setPaneColumn(scroll_, column_, session.pageWidth());
    // Qt hides a widget that gets a new parent, so a list moved from the old column has to be
    // shown again.
    if (contents_)
        contents_->show();
}

} // namespace lumera
