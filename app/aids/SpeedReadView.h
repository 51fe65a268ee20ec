#pragma once

#include "reader/ReaderSession.h"

#include <QWidget>

namespace lumera {

class SpeedReadChrome;
class SpeedReadStage;

// The speed-read screen of a reading tab: the stage over all the room there is, framed to
// the page width, and the controls under it at their natural height. Keys are the hub's and
// the session's; nothing here takes keyboard focus.
class SpeedReadView : public QWidget {
    Q_OBJECT
public:
    explicit SpeedReadView(ReaderSession& session, QWidget* parent = nullptr);

    SpeedReadStage* stage() const { return stage_; }
    SpeedReadChrome* chrome() const { return chrome_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QPointer<ReaderSession> session_;
    SpeedReadStage* stage_ = nullptr;
    SpeedReadChrome* chrome_ = nullptr;
};

} // namespace lumera
