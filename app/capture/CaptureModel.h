#pragma once

#include "capture/CaptureDisplay.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

namespace lumera {

class CapturePanel;

// What the capture card says after a capture, a highlight or a refusal, and for how long.
class CaptureModel : public QObject, public CaptureDisplay {
    Q_OBJECT
public:
    using Feedback = CaptureFeedback;
    using Highlighted = CaptureFeedback::Highlighted;
    using Nothing = CaptureFeedback::Nothing; // the one-line message
    using Failed = CaptureFeedback::Failed;   // the verb, shown between "Couldn't " and " that"

    static constexpr std::chrono::milliseconds highlightTime{5000};
    static constexpr std::chrono::milliseconds messageTime{8000};
    static constexpr const char* memoryStatedKey = "memoryStated";

    explicit CaptureModel(QObject* parent = nullptr);
    ~CaptureModel() override;

    std::optional<Feedback> feedback() const override { return feedback_; }
    bool statesMemory() const { return statesMemory_; }
    bool inWindow() const { return inWindow_; }
    bool dismissalPending() const { return dismissal.isActive(); }

    // Shows the card in the hub window or on the floating panel, then dismisses it after
    // 5 s for a highlight and 8 s otherwise.
    void show(const Feedback& feedback, bool inWindow) override;
    void hide() override;
    void dismiss(std::chrono::milliseconds after);

    // The floating panel, made on first use; none until then.
    CapturePanel* panel() const { return panel_.get(); }

signals:
    void feedbackChanged();
    void statesMemoryChanged();
    void inWindowChanged();

private:
    void setFeedback(std::optional<Feedback> value);
    void setStatesMemory(bool value);

    std::optional<Feedback> feedback_;
    bool statesMemory_ = false;
    bool inWindow_ = false;
    QTimer dismissal;
    std::unique_ptr<CapturePanel> panel_;
};

} // namespace lumera
