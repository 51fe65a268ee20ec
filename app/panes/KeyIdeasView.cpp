/*
 * Lists the ideas beside the page as rows and keeps their looks in step with the session. Changes
 * of plan, position or visible text go through rebuild, which makes new rows only when the list
 * itself differs and otherwise hands over to refreshLooks. Pointing at a row tells the session's
 * KeyIdeas, whose lit change comes back to refresh the rows. The look of a row is worked out by
 * the static look function, apart from the widgets.
 */
#include "panes/KeyIdeasView.h"

#include "panes/ReaderAidsViews.h"

#include "panes/PaneParts.h"
#include "panes/PaneScroll.h"
#include "style/Labels.h"
#include "style/Marks.h"
#include "style/Settle.h"
#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumera {

namespace {

// One idea: its mark and its text; pointing lights the sentence, clicking shows it.
class KeyIdea : public QWidget {
public:
    // The parameter hides the member and has been moved from, so the body reads this->idea
    // throughout.
    KeyIdea(ReaderSession& session, KeyIdeas::IdeaBeside idea, QWidget* parent)
        : QWidget(parent), session(&session), idea(std::move(idea)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        mark = new ClaudeMark(5, false, Palette::claude, this);
        row->addWidget(mark, 0, Qt::AlignTop);
        text = new StyledLabel(&PaneStyles::note, Palette::pageText, this);
        wrapping(text, 20);
        text->setText(this->idea.text);
        row->addWidget(text, 1, Qt::AlignTop);
        setAccessibleName(this->idea.text);
        setAccessibleDescription(this->idea.sentence ? QStringLiteral("Shows its sentence") : QString());
        if (this->idea.sentence)
            setCursor(Qt::PointingHandCursor);
        refresh();
    }

    // Takes over a new stand for the row. The label's text is not written again, so a different
    // text needs a new row, which rebuild sees to.
    void setIdea(const KeyIdeas::IdeaBeside& now) {
        idea = now;
        refresh();
    }

    void refresh() {
        if (!session)
            return;
        // Testing the sentence first keeps an idea without one from matching whatever the session
        // has lit.
        const bool lit = hovering || (idea.sentence && session->keyIdeas().lit() == idea.sentence);
        const auto look = KeyIdeasView::look(idea, lit);
        WidgetEffect::of(mark).setOpacity("stand", look.markOpacity);
        text->setColor(look.text);
        WidgetEffect::of(this).setOpacity("stand", look.rowOpacity);
        setAccessibleDescription(look.value);
    }

protected:
    void enterEvent(QEnterEvent*) override { hover(true); }
    void leaveEvent(QEvent*) override { hover(false); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && session)
            session->keyIdeas().show(idea.sentence);
    }

private:
    void hover(bool on) {
        if (!idea.sentence || !session)
            return;
        // Set before the session is told, because its lit change may come back through
        // refreshLooks and redraw this row during the call. The refresh after it covers the case
        // where no change is reported.
        hovering = on;
        session->keyIdeas().hover(idea.sentence, on);
        refresh();
    }

    QPointer<ReaderSession> session;
    KeyIdeas::IdeaBeside idea;
    ClaudeMark* mark;
    StyledLabel* text;
    bool hovering = false;
};

} // namespace

// The stand gives the base look and being lit overrides the three visible values. An idea ahead
// has no mark and a row at 0.55; lit, both go to 1 and the text turns to ink. The value for
// accessibility still says "Ahead", since pointing does not alter the stand.
KeyIdeasView::Look KeyIdeasView::look(const KeyIdeas::IdeaBeside& idea, bool lit) {
    using Stand = KeyIdeas::IdeaStand;
    Look made;
    switch (idea.stand) {
    case Stand::here: made = {1, Palette::pageText, 1, QStringLiteral("On this page")}; break;
    case Stand::read:
        made = {0.45, idea.closing ? Palette::pageText : Palette::secondary, 1, QStringLiteral("Read")};
        break;
    case Stand::ahead: made = {0, Palette::secondary, 0.55, QStringLiteral("Ahead")}; break;
    }
    if (lit) {
        made.markOpacity = 1;
        made.text = Palette::ink;
        made.rowOpacity = 1;
    }
    return made;
}

// The placeholder needs both a section without ideas and a plan that is pending or held. A section
// that has ideas but none beside the page shows nothing.
KeyIdeasView::Shows KeyIdeasView::shows(const ReaderSession& session) {
    if (!session.keyIdeas().beside().empty())
        return Shows::list;
    if (session.keyIdeas().inSection().empty() && (session.planPending() || session.planHeld()))
        return Shows::placeholder;
    return Shows::nothing;
}

KeyIdeasView::KeyIdeasView(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("HubKeyIdeas"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QVBoxLayout(this);
    // The bottom margin keeps the foot free for the rail, which is placed by hand in resizeEvent
    // and is not in this layout.
    stack->setContentsMargins(28, 88, 16, footHeight);
    stack->setSpacing(0);
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        using Field = ReaderSession::Field;
        // The looks are renewed first and rebuild then compares the texts, so rows whose list has
        // changed are replaced within the same call.
        if (field == Field::shownTokens)
            refreshLooks();
        if (field == Field::plan || field == Field::heldPlan || field == Field::planPending ||
            field == Field::planHeld || field == Field::position || field == Field::shownTokens)
            rebuild();
    });
    connect(&session.keyIdeas(), &KeyIdeas::changed, this, [this](KeyIdeas::Field field) {
        if (field == KeyIdeas::Field::lit)
            refreshLooks();
    });
    rebuild();
}

// Deleting the old rail clears the QPointer, so null aids or a lost session leave the pane without
// one. The direct call of resizeEvent places the new rail at the present size, as no resize event
// is due.
void KeyIdeasView::setAids(const ReaderAidsViews* aids) {
    delete rail_;
    if (aids && session_) {
        rail_ = aids->rail(*session_, true, this);
        rail_->show();
    }
    resizeEvent(nullptr);
}

void KeyIdeasView::resizeEvent(QResizeEvent* event) {
    if (event)
        QWidget::resizeEvent(event);
    if (!rail_)
        return;
    const QSize natural = rail_->sizeHint();
    // Centres the rail in the foot: with a pane 600 high and a rail 32 high, y is 600 - 56 + 12 =
    // 556. Its width is cut to what remains right of the inset, 197 in a pane of 216.
    rail_->setGeometry(footInset, height() - footHeight + (footHeight - natural.height()) / 2,
                       std::min(natural.width(), std::max(0, width() - footInset)), natural.height());
}

void KeyIdeasView::refreshLooks() {
    if (!session_)
        return;
    const auto ideas = session_->keyIdeas().beside();
    // The session's list may already be longer or shorter than the rows, so the walk stops at the
    // shorter one. The cast holds because rebuild puts only KeyIdea rows into rows_.
    for (std::size_t i = 0; i < rows_.size() && i < ideas.size(); ++i)
        static_cast<KeyIdea*>(rows_[i])->setIdea(ideas[i]);
}

void KeyIdeasView::rebuild() {
    if (!session_)
        return;
    ReaderSession& session = *session_;
    const auto ideas = session.keyIdeas().beside();
    std::vector<QString> texts;
    for (const auto& idea : ideas)
        texts.push_back(idea.text);
    const Shows showing = shows(session);
    // While the same ideas stay listed the rows are kept, so that scrolling neither replays their
    // entrance nor drops the hover. The first call has no area yet and goes on to build one.
    if (area_ && texts == texts_ && (showing == Shows::list) == !rows_.empty()) {
        refreshLooks();
        return;
    }
    texts_ = texts;
    // The rows are children of the area and die with it, so their pointers are dropped first.
    rows_.clear();
    delete area_;
    area_ = new QWidget(this);
    auto* column = new QVBoxLayout(area_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, area_, 1);
    if (showing == Shows::list) {
        auto* title = new ClaudeLabel(QStringLiteral("Key ideas"), false, area_);
        title->setFixedHeight(30);
        column->addWidget(title);
        Settle::apply(title, 0, 0.16);
        for (int k = 0; k < int(ideas.size()); ++k) {
            auto* row = new KeyIdea(session, ideas[std::size_t(k)], area_);
            rows_.push_back(row);
            column->addWidget(row);
            // The title takes step 0 of the entrance, so the first idea is step 1, the second step
            // 2.
            Settle::apply(row, k + 1, 0.16);
        }
        area_->setAccessibleName(QStringLiteral("Key ideas"));
    } else if (showing == Shows::placeholder) {
        auto* title = new ClaudeLabel(QStringLiteral("Key ideas"), true, area_);
        title->setFixedHeight(30);
        column->addWidget(title);
        auto* reading = new StyledLabel(&PaneStyles::note, Palette::secondary, area_);
        reading->setText(QStringLiteral("Reading the section"));
        column->addWidget(reading);
    }
    column->addStretch(1);
    // A child added to a parent that is already visible stays hidden until it is shown.
    area_->show();
}

} // namespace lumera
