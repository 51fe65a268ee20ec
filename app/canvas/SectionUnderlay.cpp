#include "canvas/SectionUnderlay.h"

#include "canvas/PageGutter.h"
#include "canvas/PageSelection.h"
#include "reader/ReaderSession.h"

#include <QPainter>

namespace lumera {

SectionUnderlay::SectionUnderlay(ReaderSession* session, PageSelection* page, double gutter,
                                 QWidget* parent)
    : QWidget(parent), session_(session), page_(page), gutter_(gutter) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (session)
        connect(session, &ReaderSession::changed, this, [this] { update(); });
    if (page) {
        connect(page, &PageSelection::selectionChanged, this, [this] { update(); });
        connect(page, &PageSelection::layoutChanged, this, [this] { update(); });
    }
}

void SectionUnderlay::setGutterShown(bool shown) {
    if (gutterShown_ == shown)
        return;
    gutterShown_ = shown;
    update();
}

void SectionUnderlay::setMargin(const MarginMarks* margin) {
    margin_ = margin;
    update();
}

void SectionUnderlay::setGuideLine(std::optional<QRectF> line) {
    guideLine_ = line;
    update();
}

void SectionUnderlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter);
}

void SectionUnderlay::paint(QPainter& painter) {
    if (!session_ || !page_)
        return;
    static const MarginMarks none;
    painter.save();
    painter.translate(gutter_, 0);
    PageMarks::paint(painter, PageMarks::marks(*session_, *page_, margin_ ? *margin_ : none));
    if (gutterShown_)
        PageGutter::paint(painter, PageGutter::dots(*session_, *page_, guideLine_));
    painter.restore();
}

} // namespace lumera
