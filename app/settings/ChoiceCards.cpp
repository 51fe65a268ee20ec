/*
 * Lays out options as a grid of equal cards, paints them and reports the one picked. Painting, hit
 * testing and the accessible choices all take their geometry from cardRect(), so they agree on
 * where a card is. The selection is held as a value and looked up among the options when needed. A
 * click and an accessible choice both end in choose(), which sets the selection and emits chosen,
 * while an owner's setSelection() stays silent.
 */
#include "settings/ChoiceCards.h"

#include "settings/SettingsLook.h"
#include "style/DisabledLook.h"
#include "style/Typography.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace lumera {

// columns is raised to at least 1 because cardRect() and heightForWidth() divide by it.
ChoiceCards::ChoiceCards(std::vector<Option> options, int columns, Art art, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::Grouping), options(std::move(options)),
      columns(std::max(1, columns)), art(std::move(art)) {
    // The lambdas go through this->options because the parameter of the same name has already been
    // moved from.
    setAccessibleChoices({[this] { return int(this->options.size()); },
                          [this](int i) { return this->options[size_t(i)].label; },
                          [this](int i) { return cardRect(i).toAlignedRect(); },
                          [this] { return selectedIndex(); }, [this](int i) { choose(i); }});
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContentsMargins(0, 4, 0, 4);
    // The cards' height does not depend on the width.
    setFixedHeight(heightForWidth(0));
    // The label's line height is part of a card's height, so a change of type settings has to fix
    // the height anew.
    connect(&Typography::shared(), &Typography::changed, this, [this] { setFixedHeight(heightForWidth(0)); });
}

// Padding above and below, the well, a gap of 8 and one label line: 24 + 72 + 8 = 104 plus the
// line.
double ChoiceCards::cardHeight() { return padding * 2 + wellHeight + 8 + TextStyle::small().line; }

int ChoiceCards::selectedIndex() const {
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i].value == selected) return int(i);
    // No option matches, as with an invalid selection; no card is drawn as chosen.
    return -1;
}

// At a width of 400 with two columns and no side margins a card is (400 - 12) / 2 = 194 wide, and
// index 3 falls in row 1, column 1, with its left edge at 206.
QRectF ChoiceCards::cardRect(int index) const {
    const double inner = width() - contentsMargins().left() - contentsMargins().right();
    const double w = std::max(10.0, (inner - gap * (columns - 1)) / columns);
    const int row = index / columns, column = index % columns;
    return QRectF(contentsMargins().left() + column * (w + gap), contentsMargins().top() + row * (cardHeight() + gap),
                  w, cardHeight());
}

int ChoiceCards::heightForWidth(int) const {
    // Division rounded up: 7 options in 2 columns give (7 + 1) / 2 = 4 rows.
    const int rows = (int(options.size()) + columns - 1) / columns;
    const double grid = rows == 0 ? 0 : rows * cardHeight() + (rows - 1) * gap;
    return int(std::ceil(grid)) + contentsMargins().top() + contentsMargins().bottom();
}

QSize ChoiceCards::sizeHint() const { return QSize(400, heightForWidth(400)); }

void ChoiceCards::setSelection(const QVariant& value) {
    // An equal value causes no repaint and no accessibility notice, so an owner may call this at
    // every refresh.
    if (selected == value) return;
    selected = value;
    update();
    tellAccessiblePartsChanged();
}

// Emits chosen even for the card already selected; an index out of range does nothing.
void ChoiceCards::choose(int index) {
    if (index < 0 || index >= int(options.size())) return;
    setSelection(options[size_t(index)].value);
    emit chosen(options[size_t(index)].value);
}

// A release in the gap between cards chooses nothing.
void ChoiceCards::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    for (int i = 0; i < int(options.size()); ++i)
        if (cardRect(i).contains(event->position())) return choose(i);
}

void ChoiceCards::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DisabledLook::apply(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int chosen = selectedIndex();
    const TextStyle small = TextStyle::small();
    TextStyle note = TextStyle::label();
    note.weight = TextStyle::Weight::regular;
    for (int i = 0; i < int(options.size()); ++i) {
        const Option& option = options[size_t(i)];
        const bool on = i == chosen;
        const QRectF card = cardRect(i);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(on ? SettingsLook::raised : SettingsLook::sunken));
        painter.drawRoundedRect(card, 16, 16);
        if (on) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Palette::color(Palette::ink), 2));
            // A pen 2 wide straddles its path, so the path is drawn in by 1 to keep the outline
            // inside the card, and the radius shrinks from 16 to 15 to match.
            painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), 15, 15);
        }
        const QRectF well(card.left() + padding, card.top() + padding, card.width() - 2 * padding, wellHeight);
        QPainterPath clip;
        clip.addRoundedRect(well, 10, 10);
        // The art may change the painter's font and pen, and the clip must end with the well;
        // restore() undoes all of it before the label is drawn.
        painter.save();
        painter.setClipPath(clip);
        painter.fillRect(well, Palette::color(on ? SettingsLook::sunken : SettingsLook::raised));
        if (art) art(painter, well, option.value);
        painter.restore();
        const QRectF line(well.left(), well.bottom() + 8, well.width(), small.line);
        double noteWidth = 0;
        if (option.note) {
            // The label's line is shortened by the note's width plus 4, so the two do not overlap.
            noteWidth = note.width(*option.note) + 4;
            note.draw(painter, line, *option.note, Palette::color(Palette::muted), Qt::AlignRight | Qt::AlignVCenter);
        }
        small.draw(painter, line.adjusted(0, 0, -noteWidth, 0), option.label, Palette::color(Palette::text));
    }
}

} // namespace lumera
