/*
 * Paints sample content for the settings tab that is open. `follow` copies the current tab from
 * the preferences into `shownTab` and requests a repaint; `paintEvent` then picks the samples for
 * that tab. The sample painters take the y of their top edge and return that of their bottom edge,
 * so they are chained down the column with the gaps added between them. The agents tab is the
 * exception: a child widget from the host fills the column and nothing is painted here.
 */
#include "settings/SettingsPreview.h"

#include "settings/Keycaps.h"
#include "settings/SettingsHost.h"
#include "settings/SettingsLook.h"
#include "settings/ShortcutRecording.h"
#include "style/Appearance.h"
#include "style/Faces.h"
#include "style/Typography.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace lumera {

namespace {

constexpr double side = 20;
constexpr double cardPadding = 16;

// A stretch of the sample paragraph with one look. The stretches are joined with nothing between
// them, so the spaces belong to the texts themselves.
struct PreviewRun {
    const char* text;
    bool strong;
    bool code;
};

constexpr PreviewRun runs[] = {
    {"The Debian package builds again.", true, false}, {" dpkg-buildpackage stopped", false, false},
    {" with an encoding error", false, false},     {" because the shell", false, false},
    {" that runs ", false, false},                 {"make", false, true},
    {" had no UTF-8 locale.", false, false},
};

// The outline is 0.5 wide and centred on its path, so moving the path in by 0.25 keeps the whole
// stroke inside `card`. The pen and brush stay set afterwards; callers have to choose their own
// pen before drawing text.
void paintCard(QPainter& painter, const QRectF& card) {
    painter.setPen(QPen(QColor(0, 0, 0, int(255 * 0.08)), 0.5));
    painter.setBrush(Palette::color(SettingsLook::raised));
    painter.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), 16, 16);
}

// Returns the y just below the caption line, without a gap; callers add their own.
double label(QPainter& painter, double top, double width, const QString& text) {
    const TextStyle style = TextStyle::caps();
    style.draw(painter, QRectF(side, top, width, style.line), style.shown(text), Palette::color(Palette::muted));
    return top + style.line;
}

} // namespace

// Only the speed aid uses `wpm`: at 300 it gives "Frames of one to three words at 300 wpm." The
// guide's sentence is the plain one with a second sentence added.
QString SettingsPreview::readingCaption(ReaderSettings::ReadingAid aid, int wpm) {
    using Aid = ReaderSettings::ReadingAid;
    if (aid == Aid::speed) return QStringLiteral("Frames of one to three words at %1 wpm.").arg(wpm);
    const QString still = QStringLiteral("Still pages of the text as it came.");
    return aid == Aid::guide ? still + QStringLiteral(" Guide holds one line.") : still;
}

// Scales a 30 pixel row at size 13 in proportion and rounds to the nearest pixel: size 13 gives
// 30, size 15 gives 34.6 and so 35.
int SettingsPreview::sidebarRowHeight(double interfaceSize) {
    return int(std::lround(30 * interfaceSize / 13));
}

SettingsPreview::SettingsPreview(Preferences& preferences, SettingsHost* host, QWidget* parent)
    : QWidget(parent), preferences(preferences), host(host) {
    setObjectName(QStringLiteral("SettingsPreview"));
    setAttribute(Qt::WA_TranslucentBackground);
    connect(&preferences, &Preferences::changed, this, &SettingsPreview::follow);
    connect(&Typography::shared(), &Typography::changed, this, &SettingsPreview::follow);
    connect(&ShortcutRecording::shared(), &ShortcutRecording::changed, this, &SettingsPreview::follow);
    // A change of appearance touches no tab or child, so a repaint is enough. `update` has several
    // overloads, hence the explicit choice of the one without arguments.
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, qOverload<>(&QWidget::update));
    // `shownTab` starts as reading, so this first call is what picks up a different stored tab and
    // creates the agents preview if that tab is already open.
    follow();
}

void SettingsPreview::follow() {
    const SettingsTab tab = preferences.tab();
    // The second condition covers an agents tab that has no widget yet, as when the tab hasn't
    // changed but the host returned none before; the host is then asked again on the next change.
    if (tab != shownTab || (tab == SettingsTab::agents && !agents)) {
        shownTab = tab;
        // `agents` is a QPointer, so it turns null once the widget is deleted, and stays null on
        // the other tabs. Deleting a null pointer does nothing.
        delete agents;
        if (tab == SettingsTab::agents && host) {
            agents = host->makeAgentsPreview(this);
            if (agents) {
                // No layout manages this child, so its place is set here and again in
                // `resizeEvent`: the whole area less 20 on each side, which leaves 224 of a 264
                // wide column.
                agents->setGeometry(rect().adjusted(int(side), int(side), -int(side), -int(side)));
                // A child added to a parent that is already visible stays hidden until it is shown
                // explicitly.
                agents->show();
            }
        }
    }
    update();
}

void SettingsPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (agents) agents->setGeometry(rect().adjusted(int(side), int(side), -int(side), -int(side)));
}

// Lays the text out before painting anything, because the card lies behind the text and its height
// depends on the number of wrapped lines. Five lines of 22 without a heading, for example, need a
// card of 110 + 2 * 16 = 142.
double SettingsPreview::paintPage(QPainter& painter, double top, bool heading) {
    const double width = this->width() - 2 * side;
    const TextStyle body = TextStyle::pageBody();
    const TextStyle strong = TextStyle::pageStrong();
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const PreviewRun& run : runs) {
        const QString piece = QString::fromUtf8(run.text);
        QTextCharFormat format;
        if (run.strong) format.setFont(strong.font());
        if (run.code) format.setFont(Typography::shared().codeFont(body.size - 1.5));
        // The range starts at the length of the text so far, so it has to be recorded before the
        // piece is appended. Plain pieces need no range and keep the layout's body font.
        if (run.strong || run.code) formats.append({int(text.size()), int(piece.size()), format});
        text += piece;
    }
    QTextLayout layout(text, body.font());
    layout.setFormats(formats);
    layout.beginLayout();
    double height = 0;
    const double inner = width - 2 * cardPadding;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(inner);
        line.setPosition(QPointF(0, height));
        // Lines advance by the style's own line height, not by the height the font reports.
        height += body.line;
    }
    layout.endLayout();
    const TextStyle head = TextStyle::pageHeading();
    const double headHeight = heading ? head.line : 0;
    const QRectF card(side, top, width, height + headHeight + 2 * cardPadding);
    paintCard(painter, card);
    if (heading)
        head.draw(painter, QRectF(side + cardPadding, top + cardPadding, inner, head.line), QStringLiteral("What changed"),
                  Palette::color(Palette::ink));
    // Set after the card and heading are painted, since the layout draws its text with whatever
    // pen the painter holds.
    painter.setPen(Palette::color(Palette::pageText));
    layout.draw(&painter, QPointF(side + cardPadding, top + cardPadding + headHeight + body.padding()));
    return card.bottom();
}

// Draws the word in three pieces so that one letter can have its own colour. The word as a whole
// is centred, not the coloured letter: `x` starts half the full width left of the centre and moves
// on by the width of each piece.
double SettingsPreview::paintWord(QPainter& painter, double top) {
    const QRectF card(side, top, width() - 2 * side, 120);
    paintCard(painter, card);
    const QFont font = preferences.wordFont() == WordFont::serif
                           ? Faces::font(QStringLiteral("Literata-Medium"), false, 34)
                           : Faces::systemFont(34, Faces::Weight::semibold, Faces::Design::standard);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QString before = QStringLiteral("CocoaP"), focus = QStringLiteral("o"), after = QStringLiteral("ds");
    const double total = metrics.horizontalAdvance(before + focus + after);
    double x = card.center().x() - total / 2;
    // Centres the span from ascent to descent. With an ascent of 32 and a descent of 8 the
    // baseline falls 12 below the centre, so the text reaches 20 above and 20 below it.
    const double baseline = card.center().y() + (metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(Palette::color(Palette::ink));
    painter.drawText(QPointF(x, baseline), before);
    x += metrics.horizontalAdvance(before);
    painter.setPen(Palette::color(Palette::point));
    painter.drawText(QPointF(x, baseline), focus);
    x += metrics.horizontalAdvance(focus);
    painter.setPen(Palette::color(Palette::ink));
    painter.drawText(QPointF(x, baseline), after);
    return card.bottom();
}

double SettingsPreview::paintCode(QPainter& painter, double top) {
    const QFont font = Typography::shared().codeFont(12);
    // Two lines of 17 with 12 above and below make 58. The 2 is the number of `lines` below and
    // has to change with it.
    const QRectF block(side, top, width() - 2 * side, 2 * 17 + 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(SettingsLook::sunken));
    painter.drawRoundedRect(block, 10, 10);
    painter.setFont(font);
    painter.setPen(Palette::color(Palette::text));
    const QStringList lines{QStringLiteral("export LANG=en_US.UTF-8"), QStringLiteral("export LC_ALL=en_US.UTF-8")};
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(block.left() + 12, block.top() + 12 + i * 17, block.width() - 24, 17),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    return block.bottom();
}

double SettingsPreview::paintSidebar(QPainter& painter, double top) {
    const double rowHeight = sidebarRowHeight(Typography::shared().interfaceSize());
    struct Row {
        const char* title;
        bool selected;
        // Null for a row without a count; the painting loop then skips the number.
        const char* count;
    };
    const Row rows[] = {{"Reading", true, "20"}, {"Thesis", false, "7"}, {"Progress", false, nullptr}};
    double y = top;
    for (const Row& row : rows) {
        const QRectF at(side, y, width() - 2 * side, rowHeight);
        if (row.selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(SettingsLook::shade));
            painter.drawRoundedRect(at, 10, 10);
        }
        const TextStyle title = row.selected ? SettingsLook::medium(TextStyle::body()) : TextStyle::body();
        title.draw(painter, at.adjusted(12, 0, -12, 0), QString::fromLatin1(row.title),
                   Palette::color(row.selected ? Palette::ink : Palette::text));
        if (row.count)
            TextStyle::small().draw(painter, at.adjusted(12, 0, -12, 0), QString::fromLatin1(row.count),
                                    Palette::color(Palette::muted), Qt::AlignRight | Qt::AlignVCenter);
        y += rowHeight + 4;
    }
    // Takes back the gap added after the last row: three rows of 30 end at 3 * 30 + 2 * 4 = 98
    // below `top`.
    return y - 4;
}

double SettingsPreview::paintShortcuts(QPainter& painter, double top) {
    ShortcutRecording& recording = ShortcutRecording::shared();
    double y = label(painter, top, width() - 2 * side, QStringLiteral("Read selection")) + 8;
    // Moves the shared `y` down by what `Keycaps::paint` returns, so whatever follows starts below
    // the caps.
    auto drawCaps = [&](ShortcutRecording::Shortcut shortcut) {
        y += Keycaps::paint(painter, QPointF(side, y), Keycaps::caps(recording.current(shortcut).display()));
    };
    drawCaps(ShortcutRecording::Shortcut::selection);
    y += 8;
    const TextStyle small = TextStyle::small();
    small.draw(painter, QRectF(side, y, width() - 2 * side, small.line), QStringLiteral("In any app, after selecting text."),
               Palette::color(Palette::muted));
    y += small.line + 24;
    y = label(painter, y, width() - 2 * side, QStringLiteral("Resume reading")) + 8;
    drawCaps(ShortcutRecording::Shortcut::resume);
    return y;
}

void SettingsPreview::paintEvent(QPaintEvent*) {
    if (shownTab == SettingsTab::agents) return; // the agents preview draws itself
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = this->width() - 2 * side;
    double y = 40;
    // Goes by `shownTab`, which `follow` updates together with the agents widget, so the painting
    // and the child always belong to the same tab.
    switch (shownTab) {
    case SettingsTab::reading: {
        y = label(painter, y, width, QStringLiteral("Preview")) + 8;
        const auto aid = preferences.readingAid();
        y = (aid == ReaderSettings::ReadingAid::speed ? paintWord(painter, y) : paintPage(painter, y, false)) + 8;
        const TextStyle small = TextStyle::small();
        QTextLayout layout(readingCaption(aid, preferences.wpm()), small.font());
        layout.beginLayout();
        double h = 0;
        // The caption can be wider than the column, so it is wrapped by hand like the page text,
        // one `small.line` per line.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, h));
            h += small.line;
        }
        layout.endLayout();
        painter.setPen(Palette::color(Palette::muted));
        layout.draw(&painter, QPointF(side, y + small.padding()));
        break;
    }
    case SettingsTab::appearance:
        y = label(painter, y, width, QStringLiteral("Preview")) + 8;
        y = paintPage(painter, y, true) + 8;
        y = paintCode(painter, y) + 24;
        y = label(painter, y, width, QStringLiteral("Sidebar")) + 8;
        paintSidebar(painter, y);
        break;
    case SettingsTab::general: paintShortcuts(painter, y); break;
    case SettingsTab::agents: break;
    }
}

} // namespace lumera
