#include "hub/HubTabStrip.h"

#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "hub/HubTabs.h"
#include "hub/ShareRing.h"
#include "style/Icons.h"
#include "style/Motion.h"
#include "style/Palette.h"
#include "style/SteadyFrames.h"
#include "style/TextStyle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace lumera {

TextStyle HubTab::titleStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 13, 18, 430);
}

HubTab::HubTab(std::shared_ptr<ReadingTab> tab, HubModel& model, QWidget* parent)
    : QWidget(parent), AccessibleControl(this, QAccessible::PageTab), readingTab(std::move(tab)), model(model) {
    setAccessibleLeaf(true);
    setAccessibleSelected(current());
    setAccessiblePress([this] { select(); });
    addAccessibleAction(QStringLiteral("Close"), [this] { closeTab(); });
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool HubTab::current() const {
    return model.place() == HubPlace::tab(readingTab->document());
}

double HubTab::washOpacity(bool current, bool hovering) {
    return current ? 0.08 : hovering ? 0.05 : 0;
}

void HubTab::setTitleWidth(double most) {
    titleMost = most;
    updateGeometry();
    update();
}

double HubTab::titleWhole() const {
    return std::ceil(titleStyle().width(readingTab->title()));
}

double HubTab::titleShown() const {
    return std::min(titleWhole(), titleMost);
}

double HubTab::besideTitle(bool hovered) const {
    double width = leading + ringSide + gap + gap + closeSide + trailingPad;
    const HubTabs::Reading reading = HubTabs::reading(readingTab->session());
    if (HubTabs::showsTimeLeft(reading, current(), hovered && hovering))
        width += TextStyle::caps().width(TextStyle::caps().shown(HubTabs::timeLeft(reading))) +
                 gap;
    return width;
}

QSize HubTab::sizeHint() const {
    return {int(std::ceil(besideTitle() + titleShown())), int(height)};
}

HubTab::Look HubTab::look() const {
    const HubTabs::Reading s = HubTabs::reading(readingTab->session());
    const bool isCurrent = current();
    Look made{HubTabs::progress(s), s.phase == ReaderSession::Phase::finished, std::nullopt,
              s.title, isCurrent, model.foldsPanes(), hovering};
    if (HubTabs::showsTimeLeft(s, isCurrent, hovering)) made.timeLeft = HubTabs::timeLeft(s);
    return made;
}

QString HubTab::spokenName() const {
    return HubTabs::accessibleLabel(HubTabs::reading(readingTab->session()));
}

void HubTab::setCut(bool cut) {
    if (cut == cutOff) return;
    cutOff = cut;
    // Not drawn, it leaves the pointer to the bar beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents, cut);
    update();
}

void HubTab::refresh() {
    if (painted != look()) update();
}

QRectF HubTab::closeRect() const {
    return QRectF(width() - trailingPad - closeSide, (body - closeSide) / 2, closeSide, closeSide);
}

void HubTab::paintEvent(QPaintEvent*) {
    painted = look();
    if (cutOff) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool isCurrent = current();
    const QRectF tab(0, 0, width(), body);
    if (const double wash = washOpacity(isCurrent, hovering); wash > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::edge, wash));
        painter.drawRoundedRect(tab, corner, corner);
    }
    const HubTabs::Reading s = HubTabs::reading(readingTab->session());
    ShareRing::draw(painter, QRectF(leading, (body - ringSide) / 2, ringSide, ringSide),
                    HubTabs::progress(s), s.phase == ReaderSession::Phase::finished);

    const Palette::Member titleColor = isCurrent ? Palette::ink
                                       : model.foldsPanes() ? Palette::marginMuted
                                                            : Palette::muted;
    // Laid out from the close icon back: until the strip has made room for the time left,
    // the title gives way, so nothing runs into the close icon.
    const double start = leading + ringSide + gap;
    double end = closeRect().left() - gap;
    if (HubTabs::showsTimeLeft(s, isCurrent, hovering)) {
        const TextStyle caps = TextStyle::caps();
        const QString left = caps.shown(HubTabs::timeLeft(s));
        const double w = std::ceil(caps.width(left));
        end -= w;
        caps.draw(painter, QRectF(end, 0, w + 1, body), left, Palette::color(Palette::muted));
        end -= gap;
    }
    const double titleWidth = std::max(0.0, std::min(titleShown(), end - start));
    titleStyle().draw(painter, QRectF(start, 0, titleWidth, body), readingTab->title(),
                      Palette::color(titleColor));
    if (isCurrent || hovering)
        Icons::draw(painter, closeRect(), QStringLiteral("xmark"), Palette::color(Palette::muted),
                    std::round(TextStyle::label().size + 1));
}

void HubTab::enterEvent(QEnterEvent* event) {
    hovering = true;
    updateGeometry();
    update();
    QWidget::enterEvent(event);
}

void HubTab::leaveEvent(QEvent* event) {
    hovering = false;
    updateGeometry();
    update();
    QWidget::leaveEvent(event);
}

void HubTab::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressedClose = closeRect().contains(event->position());
    event->accept();
}

void HubTab::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (pressedClose && closeRect().contains(event->position()))
        closeTab();
    else
        select();
}

void HubTab::select() {
    model.setPlace(HubPlace::tab(readingTab->document()));
}

// The session saves and its close callback takes the tab out of the model.
void HubTab::closeTab() {
    const std::shared_ptr<ReadingTab> keep = readingTab;
    keep->close();
}

HubTabStrip::HubTabStrip(HubModel& model, HubController&, QWidget* parent)
    : QScrollArea(parent), model(model) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 5, 0, 5);
    rowLayout->setSpacing(int(HubTabs::gap));
    rowLayout->setSizeConstraint(QLayout::SetFixedSize);
    setWidget(row);
    row->installEventFilter(this); // a tab that grows or shrinks moves the edges
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &HubTabStrip::markCut);
    row->setAutoFillBackground(false); // the scroll area asks its content to fill
    setFixedHeight(int(HubTab::height) + 10);

    connect(&model, &HubModel::tabsChanged, this, &HubTabStrip::rebuild);
    connect(&model, &HubModel::placeChanged, this, [this] {
        // The current tab may show its time left now: the titles share the strip again.
        fit();
        for (HubTab* tab : shown) {
            tab->setAccessibleSelected(tab->current());
            tab->updateGeometry();
            tab->update();
        }
        keepCurrentInView();
    });
    connect(&model, &HubModel::panesChanged, this, [this] {
        for (HubTab* tab : shown)
            tab->update();
    });
    // A time left that comes or goes takes its room from the titles or gives it back.
    connect(&model, &HubModel::screenChanged, this, &HubTabStrip::fit);
    // Time left moves as the reader reads; a tab has nothing else to say it.
    auto* clock = new QTimer(this);
    const auto tick = [this] {
        // A tab not shown can change its screen unheard, and the time left changes width:
        // the titles share the strip again.
        if (std::any_of(shown.begin(), shown.end(), [](HubTab* tab) { return tab->sizeHint().width() != tab->width(); }))
            fit();
        for (HubTab* tab : shown)
            tab->refresh();
    };
    connect(clock, &QTimer::timeout, this, tick);
    // It waits while speed-read words play, and catches up when they stop.
    connect(&SteadyFrames::shared(), &SteadyFrames::heldChanged, this, [clock, tick](bool held) {
        if (held) {
            clock->stop();
            return;
        }
        tick();
        clock->start(1000);
    });
    if (!SteadyFrames::shared().held())
        clock->start(1000);
    rebuild();
}

void HubTabStrip::rebuild() {
    // Out of the row at once: until they are deleted they would hold their room in it.
    for (HubTab* tab : shown) {
        rowLayout->removeWidget(tab);
        tab->hide();
        tab->deleteLater();
    }
    shown.clear();
    for (const std::shared_ptr<ReadingTab>& open : model.tabs()) {
        auto* tab = new HubTab(open, model, row);
        rowLayout->addWidget(tab, 0, Qt::AlignTop);
        shown.push_back(tab);
    }
    fit();
    keepCurrentInView();
}

void HubTabStrip::fit() {
    std::vector<double> titles;
    std::vector<double> besides;
    for (HubTab* tab : shown) {
        titles.push_back(tab->titleWhole());
        besides.push_back(tab->besideTitle(false));
    }
    const std::vector<double> most = HubTabs::titleWidths(room(), titles, besides);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i]->setTitleWidth(most[i]);
}

void HubTabStrip::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fit();
    // At once, not on the next turn: while the panes fold the strip widens frame by frame,
    // and no frame may show a tab cut at its edge.
    rowLayout->activate();
    settle(currentIndex());
}

std::optional<size_t> HubTabStrip::currentIndex() const {
    if (!model.place().isTab()) return std::nullopt;
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i]->tab().document() == model.place().id) return i;
    return std::nullopt;
}

void HubTabStrip::wheelEvent(QWheelEvent* event) {
    // Sideways only: a vertical wheel scrolls the tabs along, a tab for each notch.
    const QPoint delta = event->angleDelta();
    wheelRest += delta.x() ? delta.x() : delta.y();
    const int steps = wheelRest / 120;
    wheelRest -= steps * 120;
    event->accept();
    if (steps == 0 || shown.empty()) return;
    const int value = horizontalScrollBar()->value();
    int first = 0;
    while (first + 1 < int(shown.size()) && shown[size_t(first) + 1]->x() <= value) ++first;
    const int to = std::clamp(first - steps, 0, int(shown.size()) - 1);
    settle(std::nullopt, shown[size_t(to)]->x());
}

double HubTabStrip::room() const { return contentsRect().width(); }

void HubTabStrip::settle(std::optional<size_t> keep, std::optional<double> wanted) {
    std::vector<std::pair<double, double>> edges;
    for (HubTab* tab : shown)
        edges.emplace_back(tab->x(), tab->x() + tab->width());
    const double width = room();
    const HubTabs::TabsView view =
        HubTabs::wholeTabs(edges, width, wanted.value_or(horizontalScrollBar()->value()), keep);
    // Scrolled on to the last tabs, the row ends in room enough for the view to stand on a
    // tab's edge: what is left beside the last tab stays empty bar.
    const int trailing = edges.empty() || edges.back().second <= width
                             ? 0
                             : int(std::ceil(std::max(0.0, view.offset + width - edges.back().second)));
    if (rowLayout->contentsMargins().right() != trailing) {
        const QMargins margins = rowLayout->contentsMargins();
        rowLayout->setContentsMargins(margins.left(), margins.top(), trailing, margins.bottom());
        rowLayout->activate();
    }
    horizontalScrollBar()->setValue(int(view.offset));
    markCut();
}

void HubTabStrip::markCut() {
    const int from = horizontalScrollBar()->value(), to = from + viewport()->width();
    for (HubTab* tab : shown)
        tab->setCut(tab->x() < from || tab->x() + tab->width() > to);
}

bool HubTabStrip::eventFilter(QObject* watched, QEvent* event) {
    // The tabs stand in their new places once the row's layout is done with them.
    if (watched == row && event->type() == QEvent::Resize) keepCurrentInView();
    return QScrollArea::eventFilter(watched, event);
}

// The strip's empty room moves the window, like the rest of the bar.
void HubTabStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        if (QWindow* handle = window()->windowHandle()) handle->startSystemMove();
}

void HubTabStrip::keepCurrentInView() {
    // Once the change that led here is laid out. Off a tab the strip only keeps to its edges.
    QTimer::singleShot(0, this, [this] { settle(currentIndex()); });
}

} // namespace lumera
