/*
 * Shows a button with the current font family and opens a searchable list of families beneath or
 * above it. The picker owns the families, the selection and the search text; the list in the popup
 * keeps just the result of shown(), which holds indices into the picker's families, and reads the
 * rest from the picker as it paints. Typing updates the search and refills the list, and picking a
 * row goes back through choose(), which stores the family, closes the popup and emits chosen. The
 * popup is built anew at each opening and deletes itself on closing.
 */
#include "settings/FontFamilyPicker.h"

#include "settings/SettingsLook.h"
#include "style/DisabledLook.h"
#include "style/Icons.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace {

constexpr int popupWidth = 280;
constexpr int listHeight = 300;
// With the gap a row takes 36 + 2 = 38 pixels, so the 300-pixel list shows about (300 - 8) / 38 =
// 7.7 rows at the top; the cut row hints that there is more.
constexpr int rowHeight = 36;
constexpr int rowGap = 2;
constexpr int listPadding = 8;

// Strips spaces and tabs at both ends and leaves inner ones alone. For "  mono " start stops at 2
// and end at 6, so mid(2, 4) gives "mono"; a blank query ends with start equal to end and gives an
// empty string.
QString trimmedQuery(const QString& query) {
    qsizetype start = 0, end = query.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(query[start])) ++start;
    while (end > start && blank(query[end - 1])) --end;
    return query.mid(start, end - start);
}

} // namespace

// The rows of the open picker, drawn only where they show.
// A screen reader meets each row as a button named by its family, selected while chosen.
class FontFamilyList : public QWidget, public AccessibleControl {
public:
    FontFamilyList(FontFamilyPicker& picker, QWidget* parent)
        : QWidget(parent), AccessibleControl(this, QAccessible::List), picker(picker) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleParts([this] { return accessibleRows(); },
                           [this](int row, const QString& action) {
                               // Any action other than a press is ignored.
                               if (action == QAccessibleActionInterface::pressAction()) chooseRow(row);
                           });
        refill();
    }

    // Runs at construction and after each edit of the search. The rows, the height and the
    // accessible parts change together, so that a click, a paint and a screen reader meet the same
    // list.
    void refill() {
        std::vector<QString> names;
        for (const FontFamily& family : picker.families()) names.push_back(family.name);
        rows = FontFamilyPicker::shown(names, picker.query(), picker.noneText().has_value());
        // The none row and the "No match" line take a row's height each, though just the former is
        // counted by rowCount().
        const int count = int(rows.families.size()) + (rows.noneRow ? 1 : 0) + (rows.noMatch ? 1 : 0);
        // Three families and a none row give 4 * 38 + 16 = 168 pixels. The scroll area relies on
        // this fixed height to know how far it can scroll.
        setFixedHeight(std::max(1, count) * (rowHeight + rowGap) + 2 * listPadding);
        update();
        tellAccessiblePartsChanged();
    }
    const FontFamilyPicker::Shown& shownRows() const { return rows; }

protected:
    // Row i: -1 the none row, else an index into the families.
    int familyAt(int row) const {
        // The none row pushes the families down by one: with families 0, 1 and 2 listed below it,
        // row 2 is family 1. There is no range check, so callers must pass a row from 0 to
        // rowCount() - 1.
        if (rows.noneRow) return row == 0 ? -1 : rows.families[size_t(row - 1)];
        return rows.families[size_t(row)];
    }
    // Leaves out the "No match" line, which can be neither chosen nor pressed.
    int rowCount() const { return int(rows.families.size()) + (rows.noneRow ? 1 : 0); }
    QRectF rowRect(int row) const {
        return QRectF(listPadding, listPadding + row * (rowHeight + rowGap), width() - 2 * listPadding, rowHeight);
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TextStyle large = TextStyle::large();
        TextStyle note = TextStyle::label();
        note.weight = TextStyle::Weight::regular;
        if (rows.noMatch) {
            TextStyle::small().draw(painter, rowRect(0).adjusted(12, 0, 0, 0), QStringLiteral("No match"),
                                    Palette::color(Palette::muted));
            return;
        }
        for (int row = 0; row < rowCount(); ++row) {
            const QRectF at = rowRect(row);
            // Just the rows that touch the area to repaint are drawn, which spares setting up a
            // font for each installed family at every paint.
            if (!at.intersects(QRectF(event->rect()))) continue;
            const int index = familyAt(row);
            const FontFamily* family = index >= 0 ? &picker.families()[size_t(index)] : nullptr;
            // The none row counts as chosen while the picker has no selection.
            const bool chosen = family ? picker.selection() == family->name : !picker.selection();
            if (chosen) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(Palette::color(SettingsLook::shade));
                painter.drawRoundedRect(at, 10, 10);
            }
            // The none row has no family to show itself in, so its text is set in the system's
            // fixed-width font.
            QFont font = family ? QFont(family->name) : QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPixelSize(int(std::lround(large.size)));
            // The right limit of the text, moved left as marks are placed. In a list 280 wide it
            // starts at 272 - 12 = 260; a check mark takes 20 and leaves 240, and the text then
            // runs from 20 to 232.
            double right = at.right() - 12;
            if (chosen) {
                Icons::draw(painter, QRectF(right - 12, at.center().y() - 6, 12, 12), QStringLiteral("checkmark"),
                            Palette::color(Palette::text), 12);
                right -= 20;
            }
            if (family && !family->hasBold) {
                const double w = note.width(QStringLiteral("No bold"));
                note.draw(painter, QRectF(right - w, at.top(), w + 1, at.height()), QStringLiteral("No bold"),
                          Palette::color(Palette::muted));
                right -= w + 8;
            }
            painter.setFont(font);
            painter.setPen(Palette::color(Palette::ink));
            // The 20 taken off is the left inset of 12 plus a gap of 8 before the marks.
            const QRectF text(at.left() + 12, at.top(), right - at.left() - 20, at.height());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(family ? family->name : *picker.noneText(),
                                                              Qt::ElideRight, int(text.width())));
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || rows.noMatch) return;
        for (int row = 0; row < rowCount(); ++row)
            if (rowRect(row).contains(event->position())) return chooseRow(row);
    }

private:
    void chooseRow(int row) {
        // Row numbers also arrive through accessibility actions, so they are checked here before
        // familyAt() indexes with them.
        if (row < 0 || row >= rowCount()) return;
        const int index = familyAt(row);
        // choose() closes the popup, which is set to delete itself on closing, so this should stay
        // the last thing the list does. The name is passed as a copy.
        picker.choose(index >= 0 ? std::optional<QString>(picker.families()[size_t(index)].name) : std::nullopt);
    }

    std::vector<AccessiblePart> accessibleRows() const {
        std::vector<AccessiblePart> parts;
        // With no match rowCount() is 0, so the loop below adds nothing and this line is the whole
        // list.
        if (rows.noMatch) {
            AccessiblePart line;
            line.key = QStringLiteral("#noMatch");
            line.name = QStringLiteral("No match");
            line.role = QAccessible::StaticText;
            line.rect = rowRect(0).toAlignedRect();
            line.pressable = false;
            parts.push_back(std::move(line));
        }
        for (int row = 0; row < rowCount(); ++row) {
            const int index = familyAt(row);
            const FontFamily* family = index >= 0 ? &picker.families()[size_t(index)] : nullptr;
            AccessiblePart part;
            // The key identifies a row by its family and not by its position, which shifts as the
            // search narrows the list.
            part.key = family ? family->name : QStringLiteral("#none");
            part.name = family ? family->name : *picker.noneText();
            // The mark painted beside the name is put into words for a screen reader.
            if (family && !family->hasBold) part.name += QStringLiteral(", No bold");
            part.rect = rowRect(row).toAlignedRect();
            part.selected = family ? picker.selection() == family->name : !picker.selection();
            parts.push_back(std::move(part));
        }
        return parts;
    }

    FontFamilyPicker& picker;
    FontFamilyPicker::Shown rows;
};

// Works out what the list shows without touching any widget. For the names "Inter" and "Literata"
// and the query " LIT " it gives families {1}, no none row and no "No match"; the prompt still
// counts all 2 fonts. The indices refer to names, so they hold just as long as that order does.
FontFamilyPicker::Shown FontFamilyPicker::shown(const std::vector<QString>& names, const QString& query,
                                                bool hasNone) {
    Shown result;
    result.prompt = QStringLiteral("Search %1 fonts").arg(names.size());
    const QString text = trimmedQuery(query);
    // The none row belongs to the full list and goes away once something is searched for.
    result.noneRow = hasNone && text.isEmpty();
    for (size_t i = 0; i < names.size(); ++i)
        if (text.isEmpty() || names[i].contains(text, Qt::CaseInsensitive)) result.families.push_back(int(i));
    // An empty list of families that still has its none row is not a failed search.
    result.noMatch = result.families.empty() && !result.noneRow;
    return result;
}

FontFamilyPicker::FontFamilyPicker(std::vector<FontFamily> families, std::optional<QString> none,
                                   QString placeholder, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::ButtonMenu), list(std::move(families)),
      none(std::move(none)), placeholder(std::move(placeholder)) {
    // One press toggles the popup. Mouse releases are sent through the same action, so both routes
    // behave alike.
    setAccessiblePress([this] {
        if (isOpen())
            popup->close();
        else
            open();
    });
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

// Does not emit chosen, so an owner can set the stored value without hearing it back as a choice.
void FontFamilyPicker::setSelection(const std::optional<QString>& family) {
    selected = family;
    setAccessibleName(buttonText());
    // The width hint depends on the family's name and font, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// Gives null when nothing is selected and also when the selected family is not in the list. The
// pointer leads into list and is valid while that is unchanged.
const FontFamily* FontFamilyPicker::current() const {
    if (!selected) return nullptr;
    for (const FontFamily& family : list)
        if (family.name == *selected) return &family;
    return nullptr;
}

QString FontFamilyPicker::buttonText() const {
    if (const FontFamily* family = current()) return family->name;
    // A selected family that is not in the list ends here as well, so the button then reads as if
    // nothing were chosen.
    return none ? *none : placeholder;
}

// The button shows a family's name in that family, at the size of the small text style. sizeHint()
// measures with this same font.
QFont FontFamilyPicker::buttonFont() const {
    QFont font = TextStyle::small().font();
    if (const FontFamily* family = current()) {
        font = QFont(family->name);
        font.setPixelSize(int(std::lround(TextStyle::small().size)));
    }
    return font;
}

QSize FontFamilyPicker::sizeHint() const {
    const double text = QFontMetricsF(buttonFont()).horizontalAdvance(buttonText());
    // Padding on both sides, the text, a gap of 8 and the arrow's 12, rounded up so that a
    // fractional text width is not cut.
    return QSize(int(std::ceil(SettingsLook::fieldPadding * 2 + text + 8 + 12)), int(SettingsLook::fieldHeight));
}

void FontFamilyPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DisabledLook::apply(painter, *this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF field(rect());
    SettingsLook::paintFieldCapsule(painter, field);
    painter.setFont(buttonFont());
    const bool placeholderShown = !current() && !none;
    painter.setPen(Palette::color(placeholderShown ? Palette::muted : Palette::text));
    // The 20 taken off is the gap of 8 and the arrow's 12 that sizeHint() adds.
    const QRectF text(SettingsLook::fieldPadding, 0, width() - 2 * SettingsLook::fieldPadding - 20, height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, buttonText());
    Icons::draw(painter, QRectF(width() - SettingsLook::fieldPadding - 12, height() / 2.0 - 6, 12, 12),
                QStringLiteral("chevron.up.chevron.down"), Palette::color(Palette::muted), 12);
}

void FontFamilyPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    doAccessibleAction(QAccessibleActionInterface::pressAction());
}

bool FontFamilyPicker::isOpen() const { return popup && popup->isVisible(); }

// Just keeps the text, which the next open() puts into the search field; a list already open is
// not refilled from here.
void FontFamilyPicker::setQuery(const QString& text) { search = text; }

void FontFamilyPicker::open() {
    auto* frame = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    // Closing frees the frame with all its children, which is why each opening builds a new one.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setObjectName(QStringLiteral("FontFamilyPopup"));
    frame->setFixedWidth(popupWidth);
    frame->setAutoFillBackground(true);
    QPalette colours = frame->palette();
    colours.setColor(QPalette::Window, Palette::color(SettingsLook::raised));
    colours.setColor(QPalette::Base, Palette::color(SettingsLook::sunken));
    colours.setColor(QPalette::Text, Palette::color(Palette::text));
    colours.setColor(QPalette::PlaceholderText, Palette::color(Palette::muted));
    frame->setPalette(colours);
    auto* stack = new QVBoxLayout(frame);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto* field = new QLineEdit(frame);
    field->setFrame(false);
    field->setFont(TextStyle::body().font());
    // Set before textChanged is connected, so it triggers no refill; the list reads the same
    // search text when it is constructed.
    field->setText(search);
    field->setPlaceholderText(QStringLiteral("Search %1 fonts").arg(list.size()));
    field->setFixedHeight(int(SettingsLook::fieldHeight));
    field->setTextMargins(8, 0, 8, 0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 10, 10, 10);
    searchRow->addWidget(field);
    stack->addLayout(searchRow);
    auto* rule = new QWidget(frame);
    rule->setFixedHeight(1);
    rule->setAutoFillBackground(true);
    QPalette ruleColour = rule->palette();
    ruleColour.setColor(QPalette::Window, Palette::color(Palette::rule));
    rule->setPalette(ruleColour);
    stack->addWidget(rule);
    auto* scroller = new QScrollArea(frame);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFixedHeight(listHeight);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    auto* rows = new FontFamilyList(*this, scroller);
    scroller->setWidget(rows);
    // Lets the list take the viewport's width, while its own fixed height keeps it scrollable.
    scroller->setWidgetResizable(true);
    stack->addWidget(scroller);
    // With rows as the context object, the connection ends when the list is destroyed.
    connect(field, &QLineEdit::textChanged, rows, [this, rows](const QString& text) {
        search = text;
        rows->refill();
    });
    popup = frame;
    // Below the button, or above it when the screen ends first.
    frame->adjustSize();
    // Four pixels below the button. The height compared below is the real one just because
    // adjustSize() has already run.
    QPoint at = mapToGlobal(QPoint(0, height() + 4));
    if (QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // For a button at 900 and 30 high, the popup would start at 934; if it is 360 high and the
        // screen ends at 1079, then 1294 is too far down and it moves up to 900 - 360 - 4 = 536.
        if (at.y() + frame->height() > room.bottom()) at.setY(mapToGlobal(QPoint(0, 0)).y() - frame->height() - 4);
        // Pulls the popup left when it would pass the screen's right edge.
        at.setX(std::min(at.x(), room.right() - frame->width()));
    }
    frame->move(at);
    frame->show();
    // Typing goes straight into the search without a click first.
    field->setFocus();
}

// The selection is stored and the popup closed before the signal goes out, so a listener that
// reads selection() finds the new family. nullopt stands for the none row.
void FontFamilyPicker::choose(const std::optional<QString>& family) {
    setSelection(family);
    if (popup) popup->close();
    emit chosen(family);
}

} // namespace lumera
