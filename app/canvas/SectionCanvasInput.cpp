/*
 * Turns pointer events and named accessibility actions into calls on the margin, the page
 * selection and the session. Handlers first shift the event into column coordinates, where a
 * negative x lies in the gutter. Pointer events and most actions go to the margin when one is set,
 * and some fall back to the page without it. A press is counted into single, double or further
 * clicks before it is passed on. Session and page are guarded pointers that can turn null, so they
 * are tested before use.
 */
#include "canvas/CanvasMargin.h"
#include "canvas/PageGutter.h"
#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "style/Announcer.h"
#include "reader/ReaderSession.h"

#include <QApplication>
#include <QLineF>
#include <QMouseEvent>

namespace lumera {

namespace {

constexpr double dragScrollFactor = 0.25;

// runAction switches on the position in this list, so a name added or moved here needs its case
// changed there.
const QStringList& actionList() {
    static const QStringList names{
        QStringLiteral("Select next sentence"), QStringLiteral("Select previous sentence"),
        QStringLiteral("Explain"), QStringLiteral("Ask"), QStringLiteral("Visualize"),
        QStringLiteral("Highlight"), QStringLiteral("Copy")};
    return names;
}

} // namespace

bool SectionCanvas::isOverCard(QPointF p) const {
    if (!page_)
        return false;
    for (const PageCard& card : page_->cards())
        if (card.rect.contains(p))
            return true;
    return false;
}

bool SectionCanvas::isOverGloss(QPointF p) const {
    if (!page_ || !session_)
        return false;
    const std::optional<int> word = page_->token(p, true);
    return word && session_->keyIdeas().gloss(*word).has_value();
}

// The order decides: the gutter and the cards keep the arrow even where a glossed word lies
// beneath, and a gloss wins over the plain text cursor.
Qt::CursorShape SectionCanvas::cursorAt(QPointF p) const {
    if (p.x() < 0 || isOverCard(p))
        return Qt::ArrowCursor;
    if (isOverGloss(p))
        return Qt::PointingHandCursor;
    return Qt::IBeamCursor;
}

std::optional<int> SectionCanvas::ideaMark(QPointF p) const {
    if (p.x() >= 0 || !session_ || !page_)
        return std::nullopt;
    // The sentence rectangles are in page coordinates, so the scroll offset is added: with 500
    // scrolled off, a pointer at y 100 is tested at 600.
    const QPointF onPage(p.x(), p.y() + drawn_);
    for (int sentence : session_->keyIdeas().sentencesOnPage()) {
        const std::optional<QRectF> line = page_->firstLineRect(sentence);
        if (!line)
            continue;
        if (PageGutter::box(*line).contains(onPage))
            return sentence;
    }
    return std::nullopt;
}

void SectionCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = columnPoint(event->position());
    // While the left button is down the move only extends the selection; cursor, idea marks and
    // hover stay as they were.
    if (event->buttons() & Qt::LeftButton) {
        if (!session_)
            return;
        // Dragging beyond the top or bottom scrolls by a quarter of the overshoot: 20 above the
        // top gives -5, and y 640 on a canvas 600 high gives 10.
        const double y = event->position().y();
        if (y < 0)
            session_->dragScroll(y * dragScrollFactor);
        else if (y > height())
            session_->dragScroll((y - height()) * dragScrollFactor);
        // The page is brought to its new scroll position before the drag is passed on. A running
        // move draws its own frames and is left alone.
        if (!moving_)
            drawAt(target());
        if (page_)
            page_->pointerDragged(p);
        return;
    }
    setCursor(cursorAt(p));
    if (!session_)
        return;
    // hoversMark_ records that the light came from a gutter dot, which the branch below and
    // leaveEvent need to know before putting it out.
    if (const auto mark = ideaMark(p)) {
        session_->keyIdeas().hoverMark(*mark, true);
        hoversMark_ = true;
    } else if (hoversMark_) {
        // Only a light the pointer gave is taken back; one lit from the idea list stays.
        hoversMark_ = false;
        if (const auto lit = session_->keyIdeas().lit())
            session_->keyIdeas().hoverMark(*lit, false);
    }
    if (margin_)
        margin_->movePointer(p);
    else if (page_)
        page_->pointerMoved(p);
}

void SectionCanvas::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!session_)
        return;
    // The flag has to be read before it is reset below, or a light lit by the pointer would stay
    // on.
    if (const auto lit = session_->keyIdeas().lit(); lit && hoversMark_)
        session_->keyIdeas().hoverMark(*lit, false);
    hoversMark_ = false;
    if (margin_)
        margin_->movePointer(std::nullopt);
    if (page_ && page_->pointerWord())
        page_->setPointerWord(std::nullopt);
}

int SectionCanvas::countClick(QPointF at, qint64 time) {
    // Time and distance are measured from the previous press, not the first. With a 400 ms
    // interval, presses at 0, 300 and 600 ms on one spot count 1, 2, 3, and one at 1100 ms starts
    // again at 1.
    const bool again = clicks_ > 0 && time - pressTime_ <= QApplication::doubleClickInterval() &&
                       QLineF(at, pressAt_).length() <= QApplication::startDragDistance();
    clicks_ = again ? clicks_ + 1 : 1;
    pressAt_ = at;
    pressTime_ = time;
    return clicks_;
}

void SectionCanvas::press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // A press on the page takes the keyboard away from an open text field.
    if (QWidget* focused = QApplication::focusWidget(); focused && focused != this)
        focused->clearFocus();
    // Counted before the session test, so the click count keeps up even while there is no session.
    const int clicks = countClick(event->position(), event->timestamp());
    if (!session_)
        return;
    const QPointF p = columnPoint(event->position());
    if (margin_)
        margin_->pointerDown(clicks, p);
    else if (page_ && session_->screen() == ReaderSession::Screen::page)
        page_->pointerDown(p, clicks);
}

void SectionCanvas::mousePressEvent(QMouseEvent* event) { press(event); }

// Qt sends this event in place of the second press of a double click. Without it countClick would
// miss that press and a triple click would not reach 3.
void SectionCanvas::mouseDoubleClickEvent(QMouseEvent* event) { press(event); }

void SectionCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !session_)
        return;
    const QPointF p = columnPoint(event->position());
    if (margin_)
        margin_->pointerUp(p);
    else if (page_)
        page_->pointerUp();
}

// MARK: Actions

void SectionCanvas::selectSentence(int step) {
    if (!page_)
        return;
    page_->selectSentence(step);
    // Spoken, not shown: the host's notices are for what went wrong.
    if (const auto& selection = page_->selection()) {
        // The qualifier is needed: inside the class the plain name finds the signal, which hides
        // the free function.
        lumera::announce(selection->quote);
        emit announce(selection->quote);
    }
}

QStringList SectionCanvas::actionNames() const {
    return session_ ? actionList() : QStringList();
}

bool SectionCanvas::runAction(const QString& name) {
    if (!session_)
        return false;
    // An unknown name has index -1 and falls to the default. Explain, Ask and Visualize exist only
    // through the margin, so they report false without one.
    switch (actionList().indexOf(name)) {
    case 0:
        selectSentence(1);
        return true;
    case 1:
        selectSentence(-1);
        return true;
    case 2:
        if (margin_)
            margin_->explain();
        return margin_ != nullptr;
    case 3:
        if (margin_)
            margin_->ask();
        return margin_ != nullptr;
    case 4:
        if (margin_)
            margin_->draw();
        return margin_ != nullptr;
    case 5:
        if (margin_)
            margin_->highlight();
        else if (page_ && page_->selection())
            session_->highlights().highlight(*page_->selection());
        return true;
    case 6:
        return page_ && page_->copySelection();
    default:
        return false;
    }
}

// The margin's text takes precedence over the page's own visible text.
QString SectionCanvas::accessibleText() const {
    if (!session_)
        return QString();
    if (margin_)
        return margin_->accessibilityText();
    return page_ ? page_->visibleText() : QString();
}

QString SectionCanvas::selectedText() const {
    return page_ && page_->selection() ? page_->selection()->quote : QString();
}

} // namespace lumera
