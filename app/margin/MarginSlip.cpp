/*
 * Shows a citation's words on a small floating card. content chooses the title and words, or
 * nothing; setContent fills the labels and fixes the height, which place needs to decide between
 * below and above the citation.
 */
#include "margin/MarginSlip.h"

#include "canvas/PageSelection.h"
#include "margin/MarginModel.h"
#include "style/Labels.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace lumera {

namespace {

TextStyle slipSerif() { return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 14, 20, 400, true); }

} // namespace

MarginSlip::MarginSlip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    title_ = new StyledLabel(&TextStyle::caps, Palette::claude, this);
    body_ = new StyledLabel(&slipSerif, Palette::pageText, this);
    body_->setMaximumLines(10);
    // A box layout answers heightForWidth with -1 unless a child declares that its height depends
    // on its width, so the fixed height in setContent rests on this policy.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    body_->setSizePolicy(policy);
    column->addWidget(title_);
    column->addWidget(body_);
    setFixedWidth(int(width));
}

void MarginSlip::setContent(const QString& title, const QString& body) {
    title_->setText(title.toUpper());
    body_->setText(body);
    // Uses the title in its own case, while the label gets capitals.
    setAccessibleName(title + QStringLiteral(": ") + body);
    setFixedHeight(layout()->heightForWidth(int(width)));
}

QString MarginSlip::title() const { return title_->text(); }
QString MarginSlip::body() const { return body_->text(); }

std::optional<std::pair<QString, QString>> MarginSlip::content(MarginModel& margin) {
    const auto& hover = margin.citeHover();
    ReaderSession* session = margin.session();
    if (!hover || !session)
        return std::nullopt;
    const auto& cited = hover->citation;
    if (cited.sentence) {
        // A sentence the plan does not hold falls through to the citation's own title and quote.
        if (const auto* sentence = session->plan().sentence(*cited.sentence)) {
            const auto shown = margin.page().visibleTokens();
            // Upper bounds are excluded: with tokens 100 to 200 shown, a sentence from 90 to 100
            // ends on token 99 and is off screen. The casts keep the subtraction signed, so an
            // upper of 0 gives -1.
            const bool onScreen = shown && sentence->tokens.lower < shown->upper &&
                                  int(sentence->tokens.upper) - 1 >= int(shown->lower);
            if (onScreen)
                return std::nullopt;
            return std::pair{margin.offPageLabel(*sentence), session->plan().text(*sentence)};
        }
    }
    if (cited.document == session->item().document.id && !cited.claim && !cited.file)
        return std::nullopt;
    return std::pair{cited.title, cited.quote};
}

QPointF MarginSlip::place(const QRectF& at, double slipHeight, double window, double height) {
    // In a window 1000 wide, a citation at 900 gives min(688, 860) = 688, and one at 30 gives 12.
    // Below a width of 324 the right margin wins and x drops under 12.
    const double x = std::min(window - width - 12, std::max(12.0, at.left() - 40));
    const double below = at.bottom() + 8;
    // With an overlay 600 high and a citation ending at 500, a slip of 100 would reach 608, past
    // 592, so it goes above.
    if (below + slipHeight <= height - 8)
        return {x, below};
    return {x, std::max(8.0, at.top() - slipHeight - 8)};
}

void MarginSlip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The quarter-pixel inset keeps the half-pixel edge line wholly inside the widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 12, 12);
    painter.fillPath(card, Palette::color(Palette::card));
    painter.setPen(QPen(Palette::color(Palette::edge, 0.11), 0.5));
    painter.drawPath(card);
}

} // namespace lumera
