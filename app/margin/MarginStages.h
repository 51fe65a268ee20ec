#pragma once

#include "margin/MarginOverlay.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace lumera {

class FigureStageMargin;
class MarginModel;

// The two figure stages over the reading tab: a thread's figures (the margin's focus is
// `larger`), beside the notes or filling the window, and a figure block of the page. Each
// has a veil behind it; the veil takes clicks (and closes the stage) only while the stage
// fills the window. Made, placed and removed as the margin's focus and page figure change.
class MarginStages : public QObject {
    Q_OBJECT
public:
    static constexpr double veilOpacity = 0.72;

    MarginStages(MarginModel& margin, MarginOverlayDesk desk, QWidget* host);
    ~MarginStages() override;

    // The stage's frame for a window width, overlay height and column edge.
    static QRectF threadStageFrame(bool full, double window, double height, double edge);
    static QRectF pageStageFrame(double window, double height);

    void follow(double height);
    QWidget* threadStage() const { return threadStage_; }
    QWidget* pageStage() const { return pageStage_; }
    QWidget* veil() const { return veil_; }

private:
    QPointer<MarginModel> margin_;
    MarginOverlayDesk desk_;
    QPointer<QWidget> host_;
    std::unique_ptr<FigureStageMargin> link_;
    QPointer<QWidget> veil_;
    QPointer<QWidget> threadStage_;
    QPointer<QWidget> pageStage_;
    QUuid shownThread_;
    std::optional<int> shownBlock_;
};

} // namespace lumera
