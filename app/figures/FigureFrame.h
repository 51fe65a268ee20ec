#pragma once

#include "Library/Highlights/MarginThread.h"
#include "figures/FigureWeb.h"

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <optional>

namespace lumera {

class FadeCover;

// One margin figure sized from its own proportions until its page reports its height, cut
// to the height the note allows (fading out over its lowest 30 % when cut), an empty space
// of that height while it is on the stage, and nothing once its page has failed.
class FigureFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr double firstWidth = 420;
    static constexpr double fallbackAspect = 0.5;
    static constexpr double fadeFrom = 0.7;

    FigureFrame(MarginThread::Figure figure, bool drawsIn, std::optional<double> shows, bool staged,
                std::function<void(const QStringList&)> cite, QWidget* parent = nullptr);

    double naturalHeight() const;
    double shownHeight() const;
    bool isCut() const { return shows && naturalHeight() > *shows; }
    bool hasFailed() const { return failed; }
    FigureWeb* figure() const { return web; }
    // A height the page reported: the first at once, later ones animated.
    void report(double height);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    double naturalAt(double width) const;
    void place();

    MarginThread::Figure shown;
    std::optional<double> shows;
    bool staged;
    double measuredWidth = firstWidth;
    std::optional<double> reported;
    double drawnHeight = 0;
    bool failed = false;
    QPointer<FigureWeb> web;
    QVariantAnimation grow;
    FadeCover* cover = nullptr;
};

} // namespace lumera
