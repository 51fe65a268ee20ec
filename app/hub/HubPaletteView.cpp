#include "hub/HubPaletteView.h"

#include "hub/HubController.h"
#include "hub/PaletteLineDelegate.h"
#include "hub/PaletteLines.h"
#include "style/Appearance.h"
#include "style/Icons.h"
#include "style/Motion.h"
#include "style/WidgetEffect.h"
#include "style/Palette.h"
#include "style/TextField.h"
#include "style/TextStyle.h"
#include "style/Typography.h"

#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace lumera {

namespace {

// The footer: key hints, then the sentence of the mode.
class PaletteFooter : public QWidget {
public:
    PaletteFooter(HubPalette& palette, QWidget* parent) : QWidget(parent), palette(palette) {
        setFixedHeight(int(HubPaletteView::footerHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TextStyle small = TextStyle::small();
        const TextStyle caps = TextStyle::caps();
        const QColor muted = Palette::color(Palette::muted);
        double x = 20;
        const double h = height();
        const std::pair<QString, QString> hints[] = {
            {QStringLiteral("↑ ↓"), QStringLiteral("move")},
            {QStringLiteral("Enter"), palette.returnHint()},
            {QStringLiteral("Esc"), QStringLiteral("close")},
        };
        for (const auto& [key, label] : hints) {
            const QString shownKey = caps.shown(key);
            const double kw = std::ceil(caps.width(shownKey)) + 10;
            const QRectF cap(x, (h - 18) / 2, kw, 18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::chip));
            painter.drawRoundedRect(cap, 5, 5);
            caps.draw(painter, cap, shownKey, muted, Qt::AlignCenter);
            x += kw + 6;
            const double lw = std::ceil(small.width(label)) + 1;
            small.draw(painter, QRectF(x, 0, lw, h), label, muted);
            x += lw + 16;
        }
        const QString sentence = palette.footer();
        const double sw = std::ceil(small.width(sentence)) + 1;
        small.draw(painter, QRectF(std::max(x, width() - 20 - sw), 0, sw, h), sentence, muted);
    }

private:
    HubPalette& palette;
};

// The card: its fill, hairline edge and the two dividers.
class PaletteCard : public QWidget {
public:
    using QWidget::QWidget;
    double listBottom = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect());
        const double corner = HubPaletteView::cardCorner;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::surface));
        painter.drawRoundedRect(r, corner, corner);
        painter.setBrush(Palette::color(Palette::divider));
        painter.drawRect(QRectF(0, HubPaletteView::searchHeight, r.width(), 1));
        painter.drawRect(QRectF(0, listBottom, r.width(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Palette::color(Palette::edge, 0.11), 0.5));
        painter.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), corner, corner);
        Icons::draw(painter, QRectF(20, 0, 18, HubPaletteView::searchHeight),
                    QStringLiteral("magnifyingglass"), Palette::color(Palette::muted), 18);
    }
};

// The rows, filled with the card's colour, over which the card's edge is drawn again where
// they cover it at the sides.
class PaletteList : public QListView {
public:
    using QListView::QListView;

protected:
    void paintEvent(QPaintEvent* event) override {
        QListView::paintEvent(event);
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Palette::color(Palette::edge, 0.11), 0.5));
        const double right = mapTo(parentWidget(), QPoint(0, 0)).x() + viewport()->width() ==
                                     parentWidget()->width()
                                 ? viewport()->width() - 0.25
                                 : -1;
        painter.drawLine(QPointF(0.25, 0), QPointF(0.25, viewport()->height()));
        if (right > 0) painter.drawLine(QPointF(right, 0), QPointF(right, viewport()->height()));
    }
};

// A thin scroll indicator in the rule colour, without arrows.
QString scrollBarSheet() {
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px; }"
                          "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                          "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                          "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
        .arg(Palette::color(Palette::rule).name());
}

TextStyle fieldStyle() {
    TextStyle style = TextStyle::title().sized(18, 24);
    style.weight = Faces::Weight::regular;
    style.axisWeight.reset();
    style.tracking = 0;
    return style;
}

} // namespace

HubPaletteView::HubPaletteView(HubController& actions, QWidget* parent)
    : QWidget(parent), actions(actions), rows(std::make_unique<HubPalette>(actions)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Search or run"));

    card = new PaletteCard(this);
    WidgetEffect& cardEffect = WidgetEffect::of(card);
    cardEffect.setShadows(cardShadows(), cardCorner);
    cardEffect.setEntrance({4, -6, 0.98});

    field = new TextField(TextField::Focus::onShow, card);
    field->setFrame(false);
    field->setPlaceholderText(rows->prompt());
    field->setFont(fieldStyle().font());
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    field->setAutoFillBackground(true);
    field->installEventFilter(this);

    lines = new PaletteLines(*rows, this);
    auto* drawer = new PaletteLineDelegate(this);
    list = new PaletteList(card);
    list->setFrameShape(QFrame::NoFrame);
    // The rows stand inside the card's straight edges: filled with its colour they are drawn
    // alone when they change, not the card, the backdrop and the window behind with them.
    list->viewport()->setAutoFillBackground(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setFocusPolicy(Qt::NoFocus);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setMouseTracking(true);
    list->setModel(lines);
    list->setItemDelegate(drawer);
    followAppearance(this, [this] {
        QPalette colours = field->palette();
        // The field, too, stands inside the card's straight edges and draws alone.
        colours.setColor(QPalette::Base, Palette::color(Palette::surface));
        colours.setColor(QPalette::Text, Palette::color(Palette::text));
        colours.setColor(QPalette::PlaceholderText, Palette::color(Palette::muted));
        field->setPalette(colours);
        QPalette rowColours = list->viewport()->palette();
        rowColours.setColor(QPalette::Base, Palette::color(Palette::surface));
        list->viewport()->setPalette(rowColours);
        list->verticalScrollBar()->setStyleSheet(scrollBarSheet());
        update();
    });

    footer = new PaletteFooter(*rows, card);

    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
        rows->setQuery(text);
    });
    waiting = new QTimer(this);
    waiting->setSingleShot(true);
    waiting->setInterval(searchWaitMost);
    connect(waiting, &QTimer::timeout, this, [this] {
        lines->refresh();
        place();
    });
    connect(rows.get(), &HubPalette::itemsChanged, this, &HubPaletteView::showRows);
    connect(rows.get(), &HubPalette::selectionChanged, this, [this] {
        lines->followSelection();
        const QModelIndex line = lines->lineOf(rows->selected());
        if (line.isValid()) list->scrollTo(line, QAbstractItemView::EnsureVisible);
    });
    connect(drawer, &PaletteLineDelegate::rowPressed, this, [this](int row) {
        rows->setSelected(row);
        rows->runSelected();
    });
}

HubPaletteView::~HubPaletteView() = default;

void HubPaletteView::appear() {
    QPointer<HubPaletteView> self(this);
    // The backdrop fades; the card scales, slides, sharpens and fades in.
    WidgetEffect::of(card).setPresence(0);
    Motion::play(this, Motion::paletteFade, [self](double p) {
        if (!self) return;
        self->backdrop = p;
        self->update();
    }, true);
    Motion::play(this, Motion::paletteCurve(), [self](double p) {
        if (!self) return;
        WidgetEffect::of(self->card).setPresence(p);
        if (p >= 1) self->takeShadows();
    }, true);
}

// In place, the card's shadows are drawn here beneath it, and the card, with no effect left
// on it, draws only what changed in it: through the effect every change inside the card
// pictured it whole over its shadows.
void HubPaletteView::takeShadows() {
    if (shadowsHere) return;
    shadowsHere = true;
    WidgetEffect::of(card).setShadows({}, cardCorner);
    update(shadowArea(card->geometry()));
}

const std::vector<PanelShadow>& HubPaletteView::cardShadows() {
    static const std::vector<PanelShadow> shadows{{0.10, 3, 0, 2}, {0.18, 30, 0, 20}};
    return shadows;
}

QRect HubPaletteView::shadowArea(const QRect& card) {
    int reach = 0;
    for (const PanelShadow& shadow : cardShadows())
        reach = std::max(reach, int(std::ceil(shadow.reach() + std::max(std::abs(shadow.dx), std::abs(shadow.dy)))));
    return card.adjusted(-reach, -reach, reach, reach);
}

// A search that adds rows answers a moment after the key: shown at once, the title matches
// would be drawn and the card resized, then drawn and resized again with the answer. The rows
// shown stay until the answer comes, from the first key that waits, for a moment at most.
void HubPaletteView::showRows() {
    if (rows->awaitingSearch()) {
        if (!waiting->isActive()) waiting->start();
        return;
    }
    waiting->stop();
    lines->refresh();
    place();
}

void HubPaletteView::place() {
    const double listHeight = std::min(listMost, std::ceil(lines->contentHeight()));
    const double height = searchHeight + 1 + listHeight + 1 + footerHeight;
    const double width = std::min(cardWidth, double(this->width()) - 24);
    const QRect was = card->geometry();
    card->setGeometry(QRectF((this->width() - width) / 2, cardTop, width, height).toRect());
    if (shadowsHere && card->geometry() != was)
        update(shadowArea(was).united(shadowArea(card->geometry())));
    // A point inside the card's edge above and below, about the same middle.
    field->setGeometry(QRectF(50, 1, width - 70, searchHeight - 2).toRect());
    list->setGeometry(QRectF(0, searchHeight + 1, width, listHeight).toRect());
    // Laid out now, the rows are drawn with the card, not on a turn of their own after it.
    list->doItemsLayout();
    footer->setGeometry(QRectF(0, searchHeight + 2 + listHeight, width, footerHeight).toRect());
    // The card draws again only when its dividers move: the rows draw themselves.
    auto* drawn = static_cast<PaletteCard*>(card);
    if (drawn->listBottom != searchHeight + 1 + listHeight) {
        drawn->listBottom = searchHeight + 1 + listHeight;
        card->update();
    }
}

void HubPaletteView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void HubPaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::color(Palette::backdrop, backdropOpacity * backdrop));
    if (shadowsHere) {
        painter.translate(card->pos());
        PanelShadow::draw(painter, cardShadows(), QSizeF(card->size()), cardCorner, devicePixelRatioF());
    }
}

void HubPaletteView::mousePressEvent(QMouseEvent*) {
    close();
}

void HubPaletteView::close() {
    actions.closePalette();
}

bool HubPaletteView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down: rows->selectNext(); return true;
        case Qt::Key_Up: rows->selectPrevious(); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter: rows->runSelected(); return true;
        case Qt::Key_Escape: close(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumera
