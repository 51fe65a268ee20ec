/*
 * Builds the list of a page's claims that the freshness data flags as changed: a heading, a
 * limited number of rows and a line counting the rest. Everything is made once in the constructor,
 * so later changes in freshness do not alter an existing widget. A click on an enabled row goes
 * from the row's own signal to claimChosen, carrying the claim the row was built from.
 */
#include "detail/ChangedClaims.h"

#include "style/Labels.h"
#include "style/Pressable.h"

#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

namespace {

TextStyle claimStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 21, 400, true);
}

// The source's place is code, at a size that does not follow the interface size.
TextStyle placeStyle() {
    TextStyle style;
    style.size = 12;
    style.line = 16;
    style.design = TextStyle::Design::monospaced;
    return style;
}

// One changed claim: its words, then where its first source lies; the whole row's width
// takes the click.
class ClaimRow : public Pressable {
public:
    ClaimRow(const QString& words, const QString& place, QWidget* parent) : Pressable(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* text = new StyledLabel(&claimStyle, Palette::pageText, this);
        text->setMaximumLines(2);
        // The words may take one or two lines depending on the row's width, so the policy makes
        // the layout ask for a height at that width.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        text->setSizePolicy(policy);
        text->setText(words);
        // Mouse events pass through both labels, so the row itself receives hovering and clicks
        // made on its text.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* where = new StyledLabel(&placeStyle, Palette::claude, this);
        where->setElide(Qt::ElideMiddle);
        where->setText(place);
        where->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(text);
        column->addWidget(where);
        // Assistive tools get both lines as one name, "words, place"; without a place the comma is
        // dropped too.
        setAccessibleName(place.isEmpty() ? words : words + QStringLiteral(", ") + place);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // A disabled row stays unpainted under the mouse, so it does not look clickable.
        if (!hovering() || !isEnabled()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::wash, 0.7));
        painter.drawRoundedRect(QRectF(rect()).adjusted(-6, -2, 6, 2), 6, 6);
    }
};

} // namespace

std::vector<Claim> changedClaims(const Document& page, const PageFreshness& freshness) {
    std::vector<Claim> changed;
    // A page without claims gives an empty list; otherwise the flagged claims keep the page's
    // order.
    if (!page.claims) return changed;
    for (const Claim& claim : *page.claims)
        if (freshness.isFlagged(claim.id)) changed.push_back(claim);
    return changed;
}

QString ChangedClaims::heading(const PageFreshness& freshness) {
    return freshness.hasFolder() ? QStringLiteral("Changed since this page was written")
                                 : QStringLiteral("Changed since import");
}

std::optional<QString> ChangedClaims::moreLine(std::size_t changed) {
    // This test must precede the subtraction, which is unsigned and would wrap to a huge number.
    // With a limit of 3, for example, 5 changed claims give "2 more" and 3 give no line.
    if (changed <= std::size_t(shownAtMost)) return std::nullopt;
    return QString::number(changed - std::size_t(shownAtMost)) + QStringLiteral(" more");
}

ChangedClaims::ChangedClaims(const Document& page, const PageFreshness& freshness, bool clickable,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ChangedClaims"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new Kicker(heading(freshness), this));
    const std::vector<Claim> changed = changedClaims(page, freshness);
    for (std::size_t i = 0; i < changed.size() && i < std::size_t(shownAtMost); ++i) {
        const Claim& claim = changed[i];
        // Calling front() on an empty list is undefined, so a claim without sources gets an empty
        // place instead.
        const QString place = claim.sources.empty() ? QString() : claim.sources.front().location();
        auto* row = new ClaimRow(page.text(claim), place, this);
        row->setObjectName(QStringLiteral("ChangedClaim"));
        row->setEnabled(clickable);
        if (clickable) row->setCursor(Qt::PointingHandCursor);
        // The claim is captured by value because the local list ends with the constructor, while
        // clicks come later.
        connect(row, &Pressable::clicked, this, [this, claim] { emit claimChosen(claim); });
        column->addWidget(row);
    }
    if (const auto more = moreLine(changed.size())) {
        auto* line = new StyledLabel(&TextStyle::small, Palette::muted, this);
        line->setText(*more);
        column->addWidget(line);
    }
}

} // namespace lumera
