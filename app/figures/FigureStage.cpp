/*
 * Shows one of a thread's figures in a web view, under a header that is part child buttons and
 * part painted text. The margin holds the index and the size; a step or size click changes them
 * there, and `refresh` then reads them back. A changed index replaces the web view, while a change
 * of size alone keeps it and its loaded page. Layout places the buttons from the right and records
 * where they begin, and painting fits the header text into what is left.
 */
#include "figures/FigureStage.h"

#include "figures/FigureStyles.h"
#include "figures/FigureWeb.h"
#include "figures/LaidText.h"
#include "figures/MarginActionButton.h"
#include "figures/StageCloseButton.h"
#include "style/Appearance.h"
#include "style/Palette.h"

#include <QPainter>
#include <cmath>

namespace lumera {

namespace {

constexpr double markSize = 6;

MarginActionButton* symbolButton(const QString& symbol, const QString& label, QWidget* parent) {
    auto* made = MarginActionButton::symbol(symbol, Palette::noteSecondary, parent);
    made->setAccessibleName(label);
    made->setFixedSize(int(FigureStage::button), int(FigureStage::button));
    return made;
}

} // namespace

FigureStage::FigureStage(std::vector<MarginThread::Figure> figures, std::optional<QString> quote,
                         FigureStageMargin& margin, QWidget* parent)
    : QWidget(parent), figures(std::move(figures)), quote(std::move(quote)), margin(margin),
      previous(symbolButton(QStringLiteral("chevron.left"), QStringLiteral("Previous figure"), this)),
      next(symbolButton(QStringLiteral("chevron.right"), QStringLiteral("Next figure"), this)),
      size(symbolButton(QString(), QString(), this)), close(new StageCloseButton(this)) {
    // The parameter has been moved from by now, so the count must come from the member. The
    // buttons can keep a copy because the list doesn't change afterwards.
    const int count = int(this->figures.size());
    connect(previous, &Pressable::clicked, this, [this, count] {
        this->margin.stepLarger(-1, count);
        refresh();
    });
    connect(next, &Pressable::clicked, this, [this, count] {
        this->margin.stepLarger(1, count);
        refresh();
    });
    connect(size, &Pressable::clicked, this, [this] {
        this->margin.toggleFull();
        refresh();
    });
    connect(close, &Pressable::clicked, this, [this] { this->margin.closeLarger(); });
    refresh();
}

// The web view's destructor calls the cite callback, which uses this stage's `margin`. Left to the
// base class, the child would be deleted only after the stage's own part was gone.
FigureStage::~FigureStage() { delete web; }

std::optional<int> FigureStage::shownIndex(int largerIndex, int count) {
    // With 3 figures, index 5 gives 2 and index 1 stays 1. With none, the minimum is at most -1
    // and the result is none.
    const int index = std::min(count - 1, largerIndex);
    if (index < 0 || index >= count) return std::nullopt;
    return index;
}

std::optional<int> FigureStage::shownIndex() const {
    return shownIndex(margin.largerIndex(), int(figures.size()));
}

QString FigureStage::position() const {
    const auto index = shownIndex();
    if (!index || figures.size() < 2) return {};
    return QStringLiteral("%1 of %2").arg(*index + 1).arg(figures.size());
}

QString FigureStage::resting() const {
    if (!margin.largerFull() || !quote) return {};
    return QStringLiteral("from \u201C") + *quote + QStringLiteral("\u201D");
}

void FigureStage::refresh() {
    const bool full = margin.largerFull();
    auto* sizeButton = static_cast<MarginActionButton*>(size);
    delete sizeButton;
    size = symbolButton(full ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                             : QStringLiteral("arrow.up.left.and.arrow.down.right"),
                        full ? QStringLiteral("Beside the page") : QStringLiteral("Fill the window"), this);
    connect(size, &Pressable::clicked, this, [this] {
        margin.toggleFull();
        refresh();
    });
    size->show();
    const bool several = figures.size() >= 2;
    previous->setVisible(several);
    next->setVisible(several);
    const auto index = shownIndex();
    // Another figure is another page: the old one goes (clearing its cited sentences).
    if (index != webIndex) {
        // Deleted before the new view is made, so the old one's empty citation can't wipe out
        // anything the new one reports. The guarded pointer turns null by itself, which leaves no
        // view when there is no index.
        delete web;
        webIndex = index;
        if (index) {
            const MarginThread::Figure& figure = figures[size_t(*index)];
            FigureWeb::Options options;
            options.source = figure.source;
            options.look = FigureLook{AppearanceState::shared().isDark(), false};
            options.sentences = QSet<QString>(figure.sentences.begin(), figure.sentences.end());
            options.staged = true;
            options.cite = [this](const QStringList& ids) { margin.setFigureCite(ids); };
            web = new FigureWeb(options, this);
            web->followAppearance();
            web->setAccessibleName(figure.title);
            // A child added to a parent already on screen stays hidden until it is shown.
            web->show();
        }
    }
    // Also gives a new web view its place, and has to run on each step because the position text
    // can change width.
    layoutHeader();
    update();
}

double FigureStage::captionHeight() const {
    const auto index = shownIndex();
    if (!index || figures[size_t(*index)].caption.isEmpty()) return 0;
    const TextStyle style = FigureStyles::stageCaption();
    // Measured with the same style and width as `paintEvent` uses, so the room reserved fits the
    // caption drawn. The floor of 1 keeps the width positive in a very narrow stage.
    const LaidText caption(figures[size_t(*index)].caption, style.font(),
                           std::max(1.0, width() - 2 * side), style.line);
    return caption.height();
}

QRect FigureStage::figureArea() const {
    // The figure starts at 12 + 28 + 12 = 52. In a stage 800 high without a caption it gets 800 -
    // 52 - 12 - 20 = 716; a caption's height comes off that, down to zero.
    const double y = top + header + around;
    const double h = height() - y - around - captionHeight() - bottom;
    return QRectF(side, y, std::max(0.0, width() - 2 * side), std::max(0.0, h)).toRect();
}

void FigureStage::layoutHeader() {
    // Moves leftwards from the right margin: close, size, next, the position text, previous. The
    // middle line is at 12 + 14 = 26, so a button 26 high has its top at 13.
    double x = width() - side;
    const double mid = top + header / 2;
    auto place = [&](QWidget* widget) {
        x -= widget->width();
        widget->move(int(x), int(mid - widget->height() / 2.0));
        x -= gap;
    };
    place(close);
    place(size);
    if (figures.size() >= 2) {
        place(next);
        // Leaves a hole as wide as the position text between the two step buttons; `paintEvent`
        // finds it again from their geometry.
        x -= TextStyle::caps().width(position()) + gap;
        place(previous);
    }
    headerRight = x;
    if (web) web->setGeometry(figureArea());
}

void FigureStage::resizeEvent(QResizeEvent* event) {
    layoutHeader();
    QWidget::resizeEvent(event);
}

void FigureStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto index = shownIndex();
    const QRectF row(side, top, std::max(0.0, headerRight - side), header);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::claude));
    painter.drawEllipse(QPointF(row.left() + markSize / 2, row.center().y()), markSize / 2, markSize / 2);
    double x = row.left() + markSize + gap;
    auto text = [&](const TextStyle& style, const QString& words, Palette::Member color) {
        // Each piece gets at most the room left in the row, so the title is served first and the
        // later ones drop out when space ends. Empty words return early and add no second gap.
        if (words.isEmpty() || x >= row.right()) return;
        const double w = std::min(style.width(words), row.right() - x);
        style.draw(painter, QRectF(x, row.top(), w, header), words, Palette::color(color));
        x += w + gap;
    };
    if (index) {
        const MarginThread::Figure& figure = figures[size_t(*index)];
        text(FigureStyles::title(), figure.title, Palette::claude);
        text(TextStyle::label(), figure.note, Palette::noteSecondary);
        text(TextStyle::label(), resting(), Palette::noteSecondary);
        if (figures.size() >= 2) {
            const double left = previous->geometry().right() + gap;
            TextStyle::caps().draw(painter, QRectF(left, top, next->x() - gap - left, header), position(),
                                   Palette::color(Palette::noteSecondary), Qt::AlignCenter);
        }
        if (!figure.caption.isEmpty()) {
            const TextStyle style = FigureStyles::stageCaption();
            const LaidText caption(figure.caption, style.font(), std::max(1.0, width() - 2 * side), style.line);
            // Starts one `around` below the figure, the same distance `figureArea` set aside above
            // the caption.
            caption.draw(painter, {side, figureArea().bottom() + around}, Palette::color(Palette::text));
        }
    }
}

} // namespace lumera
