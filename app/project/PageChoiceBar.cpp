/*
 * Shows the actions for the chosen rows and, in the same space, the question that precedes a
 * delete. The host holds the state: a button only calls the host, whose page and listing signals
 * bring control back to follow(), which takes a fresh listing and sets every text, button and
 * stack page from it. The bar also reports to the host whether the question can really be seen, on
 * each refresh and whenever the bar is shown, hidden or destroyed.
 */
#include "project/PageChoiceBar.h"

#include "project/PillMenu.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"
#include "style/Palette.h"
#include "style/Pressable.h"
#include "style/TextStyle.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedLayout>

namespace lumera {

namespace {

// A plain text button: no frame, no wash.
class TextButton : public Pressable {
public:
    TextButton(const QString& title, QWidget* parent) : Pressable(parent), words(title) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        // Rounded up so the words are not cut short; being centred, they get about 4 pixels of the
        // extra 8 on each side.
        return {int(std::ceil(TextStyle::action().width(words))) + 8, 26};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        TextStyle::action().draw(painter, QRectF(rect()), words,
                                 Palette::color(hovering() ? Palette::text : Palette::muted),
                                 Qt::AlignCenter);
    }

private:
    QString words;
};

TextStyle countStyle() {
    TextStyle style = TextStyle::body();
    style.weight = TextStyle::Weight::medium;
    return style;
}

ReaderButton* ghost(const QString& title, QWidget* parent) {
    return new ReaderButton(title, ReaderButton::Kind::ghost, ReaderButton::Size::small, parent);
}

QHBoxLayout* row(QWidget* on) {
    auto* line = new QHBoxLayout(on);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    return line;
}

} // namespace

// Rows that are not folders add nothing here, so a choice of documents alone leaves skip empty and
// depth 0. Subtrees are joined but heights are not added up: chosen folders of height 1 and 3 give
// a depth of 3. On a project's top page the place marked has the project and no folder.
PageChoiceBar::MoveTargets PageChoiceBar::moveTargets(const ProjectListing& listing,
                                                      const QSet<QUuid>& chosen,
                                                      const QString& filter) {
    MoveTargets targets;
    for (const ProjectListing::Row& each : listing.rows) {
        const auto* folder = each.folder();
        if (!folder || !chosen.contains(each.id())) continue;
        targets.skip.unite(listing.project.subtree(folder->folder.id));
        targets.depth = std::max(targets.depth, listing.project.height(folder->folder.id));
    }
    if (filter.isEmpty())
        targets.here = ProjectPageHost::Here{
            listing.project.id, listing.folder ? std::optional(listing.folder->id) : std::nullopt};
    return targets;
}

// Members are initialised in the order the header declares them, so usual and asks exist before
// the widgets that take them as parent. Moving those declarations would hand an uninitialised
// pointer to the children.
PageChoiceBar::PageChoiceBar(ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), host(host), usual(new QWidget(this)),
      count(new StyledLabel(&countStyle, Palette::ink, usual)), open(ghost("Open", usual)),
      move(new PillMenu(
          QStringLiteral("Move to"), [this](QMenu& menu) { fillMove(menu); },
          [&host](QWidget* parent) { return host.emptyMenu(parent); }, usual)),
      mark(ghost(QStringLiteral("Mark as read"), usual)), remove(ghost("Delete", usual)),
      done(new TextButton(QStringLiteral("Done"), usual)), asks(new QWidget(this)),
      words(new StyledLabel(&TextStyle::body, Palette::text, asks)),
      confirm(new ReaderButton(QStringLiteral("Delete"), ReaderButton::Kind::primary,
                               ReaderButton::Size::small, asks)),
      keep(ghost("Keep", asks)) {
    setFixedHeight(height);
    // A press between the bar's buttons is not a click on the page's background.
    setAttribute(Qt::WA_NoMousePropagation);
    count->setContentsMargins(0, 0, 4, 0);
    QHBoxLayout* line = row(usual);
    for (QWidget* each : {static_cast<QWidget*>(count), static_cast<QWidget*>(open),
                          static_cast<QWidget*>(move), static_cast<QWidget*>(mark),
                          static_cast<QWidget*>(remove)})
        line->addWidget(each);
    line->addStretch(1);
    line->addSpacing(8);
    line->addWidget(done);
    QHBoxLayout* question = row(asks);
    question->addWidget(words);
    question->addWidget(confirm);
    question->addWidget(keep);
    question->addStretch(1);
    auto* stack = new QStackedLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(usual);
    stack->addWidget(asks);

    connect(open, &Pressable::clicked, this, [this] {
        const auto rows = chosenRows();
        // Counted again at the click, since the choice is read live from the host and could differ
        // from when the button was shown.
        if (rows.size() == 1) this->host.open(rows.front().id());
    });
    connect(mark, &Pressable::clicked, this, [this] { this->host.toggleChosenRead(); });
    connect(remove, &Pressable::clicked, this, [this] { this->host.setConfirmingDelete(true); });
    connect(done, &Pressable::clicked, this, [this] { this->host.setPageChoice(PageChoice()); });
    // Deleting needs the question on screen: a press that lands while it is hidden does nothing.
    connect(confirm, &Pressable::clicked, this, [this] {
        if (asking() && asks->isVisible()) this->host.deleteChosen();
    });
    connect(keep, &Pressable::clicked, this, [this] { this->host.setConfirmingDelete(false); });
    connect(&host, &ProjectPageHost::pageChanged, this, &PageChoiceBar::follow);
    connect(&host, &ProjectPageHost::listingChanged, this, &PageChoiceBar::follow);
    // With rows already chosen this emits wantedChanged before an owner can have connected, so the
    // owner has to read wanted() once after making the bar.
    follow();
}

PageChoiceBar::~PageChoiceBar() {
    // hideEvent() cannot do this during destruction: once the base destructor runs, the override
    // is no longer reached. It also means the host must outlive the bar.
    if (asks->isVisible()) host.setQuestionShown(false);
}

// Pairs the host's current choice with the listing taken at the last follow(). The result is in
// the listing's order, and chosen ids that the listing lacks are left out, so the count shown is
// of rows and not of ids.
std::vector<ProjectListing::Row> PageChoiceBar::chosenRows() const {
    std::vector<ProjectListing::Row> rows;
    // Nothing chosen, no page of 100,000 rows walked.
    if (host.pageChoice().chosen.isEmpty()) return rows;
    for (const ProjectListing::Row& each : listing->rows)
        if (host.pageChoice().chosen.contains(each.id())) rows.push_back(each);
    return rows;
}

bool PageChoiceBar::wanted() const { return !host.pageChoice().chosen.isEmpty(); }
bool PageChoiceBar::asking() const { return host.confirmingDelete(); }
QString PageChoiceBar::countText() const { return count->text(); }
QString PageChoiceBar::question() const { return words->text(); }

// Two buttons are titled "Delete", one in each half of the stack, and the parent check picks the
// one that belongs to the present state. isVisibleTo() lets this work while the bar itself is not
// shown. Done is not found here, as it is not a ReaderButton.
ReaderButton* PageChoiceBar::button(const QString& title) const {
    for (ReaderButton* each : findChildren<ReaderButton*>())
        if (each->title() == title && each->isVisibleTo(this) &&
            each->parentWidget() == (asking() ? asks : usual))
            return each;
    return nullptr;
}

void PageChoiceBar::follow() {
    auto shown = host.listing();
    // An empty listing stands in for none, so the code that reads it needs no null test.
    listing = shown ? std::move(shown) : std::make_shared<const ProjectListing>();
    const auto rows = chosenRows();
    const bool anyDocument =
        std::any_of(rows.begin(), rows.end(), [](const auto& each) { return each.document(); });
    count->setText(QString::number(rows.size()) + QStringLiteral(" selected"));
    open->setVisible(rows.size() == 1);
    mark->setVisible(anyDocument);
    if (anyDocument)
        mark->setTitle(host.anyChosenUnread() ? QStringLiteral("Mark as read")
                                              : QStringLiteral("Mark as unread"));
    words->setText(listing->deleteQuestion(host.pageChoice().chosen));
    // The stack has to switch before tellQuestion(), which looks at whether the question's widget
    // is visible; the other way round the host would hear about the page just left.
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(asking() ? asks : usual);
    tellQuestion();
    if (wanted() != wasWanted) {
        // Stored before the signal, so a slot that leads back into follow() does not make it emit
        // the same change again.
        wasWanted = wanted();
        emit wantedChanged(wasWanted);
    }
}

void PageChoiceBar::tellQuestion() {
    // asking() alone is not enough: the host can be waiting for an answer while the bar is hidden,
    // and then no question counts as shown.
    host.setQuestionShown(isVisible() && asking() && asks->isVisible());
}

void PageChoiceBar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tellQuestion();
}

void PageChoiceBar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    host.setQuestionShown(false);
}

void PageChoiceBar::fillMove(QMenu& menu) {
    const MoveTargets targets = moveTargets(*listing, host.pageChoice().chosen, host.pageFilter());
    // The callback keeps the host and not the bar, so it does not depend on the bar still being
    // there when a target is picked. It passes only the target; the rows moved are left to the
    // host.
    ProjectPageHost* to = &host;
    host.fillMoveMenu(menu, targets.here, targets.skip, targets.depth,
                      [to](const QUuid& project, const std::optional<QUuid>& folder) {
                          to->moveChosen(project, folder);
                      });
}

} // namespace lumera
