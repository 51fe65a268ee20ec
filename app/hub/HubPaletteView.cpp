#include "hub/HubPaletteView.h"

#include "hub/HubController.h"
#include "style/Icons.h"
#include "style/Motion.h"
#include "style/PanelEffect.h"
#include "style/Palette.h"
#include "style/TextStyle.h"
#include "style/Typography.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace lumera {

// The rows of the palette with their group headers, drawn in one widget.
class PaletteList : public QWidget {
public:
    struct Line {
        enum class Kind { header, row, empty };
        Kind kind;
        double top;
        double height;
        int index; // the row's index in the items, or the header's first row
    };

    static constexpr double padding = 8;

    explicit PaletteList(HubPalette& palette, QWidget* parent) : QWidget(parent), palette(palette) {
        setAttribute(Qt::WA_TranslucentBackground);
        setMouseTracking(true);
    }

    // Headers stand above the first row of each group, 8 points above the first and 12
    // above the others.
    static std::vector<Line> lines(const std::vector<HubPalette::Item>& items) {
        std::vector<Line> out;
        double y = padding;
        if (items.empty()) {
            out.push_back({Line::Kind::empty, y, TextStyle::body().line + 24, -1});
            return out;
        }
        const double caps = TextStyle::caps().line;
        for (size_t i = 0; i < items.size(); ++i) {
            if (i == 0 || items[i].group != items[i - 1].group) {
                const double above = i == 0 ? 8 : 12;
                out.push_back({Line::Kind::header, y, above + caps + 4, int(i)});
                y += above + caps + 4;
            }
            out.push_back({Line::Kind::row, y, HubPaletteView::rowHeight, int(i)});
            y += HubPaletteView::rowHeight;
        }
        return out;
    }

    void refresh() {
        items = palette.items();
        laid = lines(items);
        const double bottom = laid.empty() ? 0 : laid.back().top + laid.back().height;
        setFixedHeight(int(std::ceil(bottom + padding)));
        update();
    }

    QRectF rowRect(int index) const {
        for (const Line& line : laid)
            if (line.kind == Line::Kind::row && line.index == index)
                return QRectF(padding, line.top, width() - 2 * padding, line.height);
        return {};
    }

    const std::vector<HubPalette::Item>& shownItems() const { return items; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double inner = width() - 2 * padding;
        for (const Line& line : laid) {
            if (line.kind == Line::Kind::empty) {
                TextStyle::body().draw(painter, QRectF(padding + 12, line.top + 12, inner - 24,
                                                       line.height - 24),
                                       QStringLiteral("No match"), Palette::color(Palette::muted));
            } else if (line.kind == Line::Kind::header) {
                const TextStyle caps = TextStyle::caps();
                const double above = line.index == 0 ? 8 : 12;
                caps.draw(painter, QRectF(padding + 12, line.top + above, inner - 24, caps.line),
                          caps.shown(HubPalette::header(items[size_t(line.index)].group)),
                          Palette::color(Palette::muted));
            } else {
                drawRow(painter, QRectF(padding, line.top, inner, line.height),
                        items[size_t(line.index)], line.index == palette.selected());
            }
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        for (const Line& line : laid)
            if (line.kind == Line::Kind::row &&
                rowRect(line.index).contains(event->position())) {
                palette.setSelected(line.index);
                palette.runSelected();
                return;
            }
        event->accept();
    }

private:
    static void drawRow(QPainter& painter, const QRectF& rect, const HubPalette::Item& item,
                        bool selected) {
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::selectedRow));
            painter.drawRoundedRect(rect, 9, 9);
        }
        const TextStyle body = TextStyle::body();
        double x = rect.left() + 12;
        const QColor iconColor =
            item.tint ? Palette::dot(int(*item.tint % 5)) : Palette::color(Palette::muted);
        Icons::draw(painter, QRectF(x, rect.top(), 18, rect.height()), item.symbol, iconColor,
                    std::round(body.size * 16 / 13));
        x += 18 + 12;
        double right = rect.right() - 12;
        if (!item.keys.isEmpty()) {
            // Key names keep their case ("Ctrl+Alt+Shift+L", "R"): written in capitals
            // they read as other keys.
            TextStyle keyStyle = TextStyle::caps();
            keyStyle.capitals = false;
            const QString& keys = item.keys;
            const double w = std::ceil(keyStyle.width(keys)) + 1;
            keyStyle.draw(painter, QRectF(right - w, rect.top(), w, rect.height()), keys,
                          Palette::color(Palette::muted));
            right -= w + 12;
        }
        if (!item.detail.isEmpty()) {
            const TextStyle small = TextStyle::small();
            const double w = std::min(std::ceil(small.width(item.detail)) + 1, (right - x) / 2);
            small.draw(painter, QRectF(right - w, rect.top(), w, rect.height()), item.detail,
                       Palette::color(Palette::muted), Qt::AlignRight | Qt::AlignVCenter);
            right -= w + 12;
        }
        const bool document = item.group == HubPalette::Item::Group::documents;
        const TextStyle title =
            document ? TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 16, 20, 400,
                                         true)
                     : body;
        title.draw(painter, QRectF(x, rect.top(), std::max(0.0, right - x - 8), rect.height()),
                   item.title, Palette::color(document ? Palette::ink : Palette::text));
    }

    HubPalette& palette;
    std::vector<HubPalette::Item> items;
    std::vector<Line> laid;
};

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
    cardEffect = new PanelEffect({{0.10, 3, 0, 2}, {0.18, 30, 0, 20}}, cardCorner, this);
    cardEffect->setEntrance({-6, 0.98, 4});
    card->setGraphicsEffect(cardEffect);

    field = new QLineEdit(card);
    field->setFrame(false);
    field->setPlaceholderText(rows->prompt());
    field->setFont(fieldStyle().font());
    field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette colours = field->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::color(Palette::text));
    colours.setColor(QPalette::PlaceholderText, Palette::color(Palette::muted));
    field->setPalette(colours);
    field->installEventFilter(this);

    scroller = new QScrollArea(card);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setFocusPolicy(Qt::NoFocus);
    list = new PaletteList(*rows, scroller);
    scroller->setWidget(list);
    list->setAutoFillBackground(false); // the scroll area asks its content to fill
    scroller->verticalScrollBar()->setStyleSheet(scrollBarSheet());

    footer = new PaletteFooter(*rows, card);

    connect(field, &QLineEdit::textChanged, this, [this](const QString& text) {
        rows->setQuery(text);
    });
    connect(rows.get(), &HubPalette::itemsChanged, this, [this] {
        list->refresh();
        place();
    });
    connect(rows.get(), &HubPalette::selectionChanged, this, [this] {
        list->update();
        const QRectF row = list->rowRect(rows->selected());
        if (!row.isNull())
            scroller->ensureVisible(int(row.center().x()), int(row.center().y()), 0,
                                    int(row.height() / 2));
    });
    list->refresh();
}

HubPaletteView::~HubPaletteView() = default;

void HubPaletteView::appear() {
    field->setFocus();
    QPointer<HubPaletteView> self(this);
    // The backdrop fades; the card scales, slides, sharpens and fades in.
    cardEffect->setPresence(0);
    Motion::play(this, Motion::paletteFade, [self](double p) {
        if (!self) return;
        self->backdrop = p;
        self->update();
    }, true);
    Motion::play(this, Motion::paletteCurve(), [self](double p) {
        if (self) self->cardEffect->setPresence(p);
    }, true);
}

void HubPaletteView::place() {
    const double listHeight = std::min(listMost, double(list->height()));
    const double height = searchHeight + 1 + listHeight + 1 + footerHeight;
    const double width = std::min(cardWidth, double(this->width()) - 24);
    card->setGeometry(QRectF((this->width() - width) / 2, cardTop, width, height).toRect());
    field->setGeometry(QRectF(50, 0, width - 70, searchHeight).toRect());
    scroller->setGeometry(QRectF(0, searchHeight + 1, width, listHeight).toRect());
    footer->setGeometry(QRectF(0, searchHeight + 2 + listHeight, width, footerHeight).toRect());
    static_cast<PaletteCard*>(card)->listBottom = searchHeight + 1 + listHeight;
    card->update();
}

void HubPaletteView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void HubPaletteView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Palette::color(Palette::backdrop, backdropOpacity * backdrop));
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
