#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace lumera {

class GuideSpeedStepper;
class Pressable;
class ReaderSession;

// How the guide moves: two touching segments, "Self-paced" and "Timed", on a small
// capsule; while the pace is timed the speed stepper stands beside them.
class GuidePaceControls : public QWidget {
    Q_OBJECT
public:
    static constexpr int segmentHeight = 20;
    static constexpr int segmentInset = 8;
    static constexpr int trackInset = 2;

    explicit GuidePaceControls(ReaderSession& session, QWidget* parent = nullptr);

    // The segments in their order, and which of them is selected (-1 for none).
    const std::vector<Pressable*>& segments() const { return segments_; }
    int selectedSegment() const;
    GuideSpeedStepper* stepper() const { return stepper_; }
    bool stepperShows() const;

private:
    void refresh();

    QPointer<ReaderSession> session_;
    QWidget* track_;
    std::vector<Pressable*> segments_;
    GuideSpeedStepper* stepper_;
};

} // namespace lumera
