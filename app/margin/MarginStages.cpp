/*
 * Keeps two figure stages and the veil behind them in line with what the margin model asks for.
 * `follow()` does this work: it compares the model's focus and page figure with `shownThread_` and
 * `shownBlock_`, rebuilds a stage only when they differ, then places and stacks what is there.
 * Clicks and steps go the other way, from the veil's callback or `StageLink` to the model. They
 * never remove a widget here; a stage goes when `follow()` next runs and finds the model changed.
 */
#include "margin/MarginStages.h"

#include "figures/FigureStage.h"
#include "figures/PageFigureStage.h"
#include "margin/MarginModel.h"
#include "margin/MarginThreads.h"
#include "style/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace lumera {

namespace {

// What the thread's figure stage asks of the margin, answered by the margin model.
class StageLink : public FigureStageMargin {
public:
    explicit StageLink(MarginModel& margin) : margin(&margin) {}
    int largerIndex() const override { return margin ? margin->largerIndex() : 0; }
    bool largerFull() const override { return margin && margin->largerFull(); }
    void stepLarger(int by, int count) override {
        if (margin)
            margin->stepLarger(by, count);
    }
    void toggleFull() override {
        if (margin)
            margin->toggleLargerFull();
    }
    void closeLarger() override {
        if (margin)
            margin->closeLarger();
    }
    void setFigureCite(const QStringList& ids) override {
        if (margin)
            margin->setFigureCite(std::vector<QString>(ids.begin(), ids.end()));
    }

private:
    // Becomes null when the model is destroyed. A stage still standing then reads index 0 and "not
    // full", and its requests do nothing.
    QPointer<MarginModel> margin;
};

// The veil behind a stage: the window dimmed, closing the stage when clicked.
class StageVeil : public QWidget {
public:
    StageVeil(std::function<void()> close, QWidget* parent) : QWidget(parent), close(std::move(close)) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAccessibleName(QString());
    }
    void setOpacity(double value) {
        opacity = value;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // At zero opacity the veil stays in place as a widget but paints nothing.
        if (opacity <= 0)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), Palette::color(Palette::deskDimmed, opacity));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The member hides `QWidget::close()`, so this runs the callback and leaves the widget
        // itself alone.
        if (event->button() == Qt::LeftButton && close)
            close();
    }

private:
    std::function<void()> close;
    double opacity = 0;
};

// The card a stage stands on while it fills the window.
class StageCard : public QWidget {
public:
    explicit StageCard(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    void setCarded(bool value) {
        carded = value;
        update();
    }
    // Stretches only direct children over the card, so the stage put on it fills it and keeps the
    // layout of its own insides.
    void resizeEvent(QResizeEvent*) override {
        for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            child->setGeometry(rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!carded)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The inset of 0.25 is half the pen's width of 0.5, which keeps the whole outline inside
        // the widget instead of clipping its outer half.
        card.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 12, 12);
        painter.fillPath(card, Palette::color(Palette::paper));
        painter.setPen(QPen(Palette::color(Palette::edge, 0.14), 0.5));
        painter.drawPath(card);
    }

private:
    bool carded = false;
};

} // namespace

MarginStages::MarginStages(MarginModel& margin, MarginOverlayDesk desk, QWidget* host)
    : QObject(host), margin_(&margin), desk_(std::move(desk)), host_(host),
      link_(std::make_unique<StageLink>(margin)) {}

MarginStages::~MarginStages() {
    // The stages report to the link while they go, so they go first.
    delete threadStage_.data();
    delete pageStage_.data();
    // These widgets and this object are all children of the host. Whatever the host has already
    // deleted is null here, and deleting null does nothing.
    delete veil_.data();
}

// The corner is fixed when full and follows the column edge otherwise; the rest of the window,
// less a margin, is the size. With a window of 1200 and a height of 800, full gives 1096 by 736 at
// (80, 44), and an edge of 700 gives 488 by 736 at (700, 52). Neither side goes below 200, even if
// the frame then passes the window's border.
QRectF MarginStages::threadStageFrame(bool full, double window, double height, double edge) {
    const QPointF corner = full ? QPointF(80, 44) : QPointF(edge, 52);
    const double width = std::max(200.0, window - corner.x() - (full ? 24 : 12));
    const double tall = std::max(200.0, height - corner.y() - (full ? 20 : 12));
    return {corner, QSizeF(width, tall)};
}

// The same frame as a full thread stage: 104 is 80 + 24 and 64 is 44 + 20.
QRectF MarginStages::pageStageFrame(double window, double height) {
    return {80, 44, std::max(200.0, window - 104), std::max(200.0, height - 64)};
}

void MarginStages::follow(double height) {
    if (!margin_ || !host_)
        return;
    MarginModel& margin = *margin_;
    ReaderSession* session = margin.session();
    const bool page = session && session->screen() == ReaderSession::Screen::page;
    const double window = host_->width();
    const double edge = desk_.columnEdge ? desk_.columnEdge() : window;

    // The thread's figures.
    const MarginThread* thread = nullptr;
    // `thread` stays null when the focus is elsewhere, the page isn't showing or the ledger no
    // longer has the id. Each of these takes the stage down below.
    if (const auto* larger = margin.focus().as<MarginFocus::Larger>(); larger && page)
        thread = margin.ledger().thread(larger->id);
    // Deleting the card also clears `threadStage_`, so going from one thread to another removes
    // the old stage and builds the new one within the same call.
    if (!thread || thread->id != shownThread_) {
        delete threadStage_.data();
        shownThread_ = QUuid();
    }
    if (thread && !threadStage_) {
        std::vector<MarginThread::Figure> figures;
        for (const auto& message : thread->messages)
            figures.insert(figures.end(), message.figures.begin(), message.figures.end());
        std::optional<QString> words;
        // The session can't be null here: a thread is looked up only while `page` holds, and that
        // needs a session.
        if (thread->range)
            words = quote(session->plan(), thread->range->first, thread->range->last);
        // The host owns the card and the card owns the stage, so deleting the card is enough to
        // remove both.
        auto* card = new StageCard(host_);
        new FigureStage(std::move(figures), words, *link_, card);
        threadStage_ = card;
        shownThread_ = thread->id;
        card->show();
    }
    // The page's figure.
    const std::optional<int> block = page ? margin.pageFigure() : std::nullopt;
    // Leaving the page turns `block` into nullopt, which differs from a shown block and so removes
    // its stage.
    if (block != shownBlock_) {
        delete pageStage_.data();
        shownBlock_ = block;
        if (block && session) {
            auto* card = new StageCard(host_);
            card->setCarded(true);
            new PageFigureStage(*session, *block, nullptr, card);
            pageStage_ = card;
            card->show();
        }
    }

    const bool full = margin.largerFull();
    const bool veiled = pageStage_ || (threadStage_ && full);
    // One veil serves both stages. It is made with the first of them and deleted once neither is
    // left.
    if ((threadStage_ || pageStage_) && !veil_) {
        QPointer<MarginModel> model = margin_;
        veil_ = new StageVeil([model] {
            if (!model)
                return;
            // The page's figure is stacked on top, so with both open the first click closes it and
            // a later one the thread's stage.
            if (model->pageFigure())
                model->closePageFigure();
            else
                model->closeLarger();
        }, host_);
        veil_->show();
    } else if (!threadStage_ && !pageStage_) {
        delete veil_.data();
    }
    if (veil_) {
        veil_->setGeometry(host_->rect());
        static_cast<StageVeil*>(veil_.data())->setOpacity(veiled ? veilOpacity : 0);
        // Without its veil the page beside a stage still takes clicks.
        veil_->setAttribute(Qt::WA_TransparentForMouseEvents, !veiled);
        // The order of the raises sets the stacking, from the bottom up: veil, thread stage, page
        // stage. Raising the veil last would cover the stages and take their clicks.
        veil_->raise();
    }
    if (threadStage_) {
        threadStage_->setGeometry(threadStageFrame(full, window, height, edge).toRect());
        static_cast<StageCard*>(threadStage_.data())->setCarded(full);
        threadStage_->raise();
    }
    if (pageStage_) {
        pageStage_->setGeometry(pageStageFrame(window, height).toRect());
        pageStage_->raise();
    }
}

} // namespace lumera
