/*
 * Shows an earlier read as three stacked labels (when it was read, the title and the quote) that
 * act as one button. The labels are placed by hand in resizeEvent(), and heightForWidth() adds up
 * the same parts, so the two have to change together. The time phrase comes from the clock passed
 * in and is renewed at each paint, the same step that gives the quote its hover colour.
 */
#include "margin/MarginReadBeforeView.h"

#include "Model/DateText.h"
#include "margin/MarginAccessible.h"
#include "margin/MarginHoverBlend.h"
#include "style/Labels.h"
#include "style/Palette.h"

namespace lumera {

TextStyle MarginReadBeforeView::titleStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 20, 430);
}

TextStyle MarginReadBeforeView::quoteStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 22, 400, true);
}

QString MarginReadBeforeView::label(const QString& ago) {
    return QStringLiteral("You read this · ") + ago;
}

MarginReadBeforeView::MarginReadBeforeView(ReadBefore given, std::function<Date()> clock,
                                         std::function<void()> open, QWidget* parent,
                                         Calendar calendarGiven)
    : Pressable(parent), hit(std::move(given)), now(std::move(clock)),
      calendar(std::move(calendarGiven)) {
    MarginAccessible::mark(this, MarginAccessible::Role::button);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleDescription(QStringLiteral("Opens it on the passage"));
    hover = new MarginHoverBlend(this);

    kicker = new Label12(QString(), Palette::marginMuted, this);
    title = new StyledLabel(&titleStyle, Palette::ink, this);
    title->setMaximumLines(titleLines);
    title->setText(hit.title);
    quote = new StyledLabel(&quoteStyle, Palette::marginMuted, this);
    quote->setMaximumLines(quoteLines);
    quote->setText(hit.quote);
    // The labels let the mouse through, so a click on the text still lands on this view.
    for (QWidget* part : {static_cast<QWidget*>(kicker), static_cast<QWidget*>(title),
                          static_cast<QWidget*>(quote)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &Pressable::clicked, this, [open = std::move(open)] {
        // The callback may be empty; calling an empty std::function would throw, so a click then
        // does nothing.
        if (open) open();
    });
    // The kicker was made without text, so it is filled here, once the label it writes to exists.
    refreshTime();
}

QString MarginReadBeforeView::ago() const {
    return DateText::relative(hit.readAt, now(), calendar);
}

// The accessible name is built from the full title and quote, whatever the labels show within
// their limits of 2 and 4 lines.
void MarginReadBeforeView::refreshTime() {
    const QString time = ago();
    kicker->setText(label(time));
    kicker->setAccessibleName(label(time));
    setAccessibleName(QStringLiteral("You read this in ") + hit.title + QStringLiteral(", ") +
                      time + QStringLiteral(". ") + hit.quote);
}

// The title and quote wrap, so they are measured at the given width, while the kicker keeps the
// height of its hint. Heights of 16, 40 and 88 would give 16 + 4 + 40 + 2 + 88 = 150.
int MarginReadBeforeView::heightForWidth(int width) const {
    return kicker->sizeHint().height() + int(titleGap) + title->heightForWidth(width) +
           int(quoteGap) + quote->heightForWidth(width);
}

QSize MarginReadBeforeView::sizeHint() const {
    // A nominal width for a caller that has none to offer yet; the height is worked out from it.
    const int width = 320;
    return {width, heightForWidth(width)};
}

// Moves y down past each label and its gap. If the view gets less height than heightForWidth()
// asks for, nothing shrinks and the quote runs past the lower edge.
void MarginReadBeforeView::resizeEvent(QResizeEvent* event) {
    Pressable::resizeEvent(event);
    const int w = width();
    int y = 0;
    const int kickerHeight = kicker->sizeHint().height();
    kicker->setGeometry(0, y, w, kickerHeight);
    y += kickerHeight + int(titleGap);
    const int titleHeight = title->heightForWidth(w);
    title->setGeometry(0, y, w, titleHeight);
    y += titleHeight + int(quoteGap);
    quote->setGeometry(0, y, w, quote->heightForWidth(w));
}

void MarginReadBeforeView::paintEvent(QPaintEvent*) {
    // The phrase follows the clock: drawn again, it reads as of now.
    refreshTime();
    // This view draws nothing of its own: it sets the quote's colour, mixed between the muted and
    // the page text colour, and the labels paint themselves.
    quote->setColor(
        hover->mix(Palette::color(Palette::marginMuted), Palette::color(Palette::pageText)));
}

void MarginReadBeforeView::enterEvent(QEnterEvent* event) {
    Pressable::enterEvent(event);
    hover->follow(true);
}

void MarginReadBeforeView::leaveEvent(QEvent* event) {
    Pressable::leaveEvent(event);
    hover->follow(false);
}

} // namespace lumera
