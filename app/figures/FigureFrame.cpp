/*
 * Shows a figure's web page inside a frame whose height may differ from the page's own. A height
 * from the page enters through report(), which sets or animates `drawnHeight`; each step then
 * places the children and calls updateGeometry(), so that the parent layout asks heightForWidth()
 * again. Until the first report, heights are estimated from the figure's aspect and the width. A
 * staged frame makes neither `web` nor `cover` and only takes up space.
 */
#include "figures/FigureFrame.h"

#include "Reading/FigurePage.h"
#include "style/Appearance.h"
#include "style/Palette.h"

#include <QEasingCurve>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace lumera {

// Fades a cut figure into the page below it. A web view cannot take a soft mask, so the
// fade is drawn over it in the colour of the page the margin sits on.
class FadeCover : public QWidget {
public:
    explicit FadeCover(QWidget* parent) : QWidget(parent) {
        // The cover is raised above the web view, so without this it would take the clicks meant
        // for the lower part of a cut figure.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, Palette::color(Palette::page, 0));
        fade.setColorAt(1, Palette::color(Palette::page, 1));
        painter.fillRect(rect(), fade);
    }
};

FigureFrame::FigureFrame(MarginThread::Figure figure, bool drawsIn, std::optional<double> shows,
                         bool staged, std::function<void(const QStringList&)> cite, QWidget* parent)
    : QWidget(parent), shown(std::move(figure)), shows(shows), staged(staged) {
    drawnHeight = naturalHeight();
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment({0.2, 0.8}, {0.2, 1.0}, {1, 1});
    grow.setEasingCurve(curve);
    grow.setDuration(420);
    connect(&grow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        drawnHeight = value.toDouble();
        place();
        updateGeometry();
    });
    if (staged) return;
    FigureWeb::Options options;
    options.source = shown.source;
    options.look = FigureLook{AppearanceState::shared().isDark(), false};
    options.drawsIn = drawsIn && !AppearanceState::shared().reduceMotion();
    options.sentences = QSet<QString>(shown.sentences.begin(), shown.sentences.end());
    options.staged = false;
    // The callbacks test a QPointer, so a call that comes after the frame is gone finds null
    // instead of a dangling `this`.
    QPointer<FigureFrame> self = this;
    options.height = [self](double h) {
        if (self) self->report(h);
    };
    options.cite = std::move(cite);
    options.failed = [self] {
        if (!self || self->failed) return;
        self->failed = true;
        if (self->web) {
            self->web->hide();
            // This runs in a callback handed to the web view, so deletion waits for the event
            // loop. Once it happens, the `web` QPointer turns null and place() returns early.
            self->web->deleteLater();
        }
        self->updateGeometry();
        self->update();
    };
    web = new FigureWeb(options, this);
    web->followAppearance();
    // Must exist before place() runs, which uses `cover` unchecked once `web` is set.
    cover = new FadeCover(this);
    place();
}

// A reported height holds for whatever width is asked. Before that, a width of 420 with the
// fallback aspect of 0.5 gives 210.
double FigureFrame::naturalAt(double width) const {
    if (reported) return *reported;
    const double aspect = FigurePage::aspect(shown.source).value_or(fallbackAspect);
    return std::ceil(std::max(0.0, width) * aspect);
}

double FigureFrame::naturalHeight() const { return naturalAt(measuredWidth); }

double FigureFrame::shownHeight() const {
    if (failed) return 0;
    const double natural = grow.state() == QAbstractAnimation::Running ? drawnHeight : naturalHeight();
    return shows ? std::min(natural, *shows) : natural;
}

void FigureFrame::report(double height) {
    if (!reported) {
        reported = height;
        drawnHeight = height;
    } else if (*reported != height) {
        // Starting from the drawn height keeps the growth continuous: if a move from 200 to 300
        // has reached 250 when 400 is reported, the next one runs from 250 to 400.
        const double from = drawnHeight;
        reported = height;
        grow.stop();
        grow.setStartValue(from);
        grow.setEndValue(height);
        if (AppearanceState::shared().reduceMotion()) drawnHeight = height;
        else grow.start();
    }
    place();
    updateGeometry();
}

int FigureFrame::heightForWidth(int width) const {
    if (failed) return 0;
    // Before a report, `drawnHeight` belongs to the last measured width, so the estimate is made
    // afresh for the width asked.
    const double natural = reported ? drawnHeight : naturalAt(width);
    return int(std::ceil(shows ? std::min(natural, *shows) : natural));
}

QSize FigureFrame::sizeHint() const { return {int(measuredWidth), heightForWidth(int(measuredWidth))}; }

void FigureFrame::resizeEvent(QResizeEvent* event) {
    // Only a new width asks for another layout; a resize in height alone just places the children
    // again.
    if (width() != int(measuredWidth)) {
        measuredWidth = width();
        if (!reported) drawnHeight = naturalHeight();
        updateGeometry();
    }
    place();
    QWidget::resizeEvent(event);
}

void FigureFrame::place() {
    if (!web) return;
    // The page takes its whole natural height; the frame shows its top part.
    const double natural = reported ? drawnHeight : naturalHeight();
    web->setGeometry(0, 0, width(), int(std::ceil(natural)));
    const bool cut = isCut();
    cover->setVisible(cut);
    if (cut) {
        // isCut() implies that `shows` has a value. With 200 shown, the fade starts at 140 and
        // covers the last 60.
        const double fadeTop = *shows * fadeFrom;
        cover->setGeometry(0, int(fadeTop), width(), int(std::ceil(*shows - fadeTop)));
        cover->raise();
    }
}


} // namespace lumera
