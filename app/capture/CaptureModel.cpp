/*
 * Holds the feedback the capture card displays, with one single-shot timer that ends it. Showing
 * replaces the feedback, picks the hub window or the lazily made floating panel, and restarts the
 * timer. Hiding, by call or by timeout, clears the feedback and puts the panel away. The private
 * setters emit only when the value really changes.
 */
#include "capture/CaptureModel.h"

#include "capture/CapturePanel.h"

#include <QSettings>

namespace lumera {

CaptureModel::CaptureModel(QObject* parent) : QObject(parent) {
    dismissal.setSingleShot(true);
    connect(&dismissal, &QTimer::timeout, this, &CaptureModel::hide);
}

CaptureModel::~CaptureModel() = default;

void CaptureModel::setFeedback(std::optional<Feedback> value) {
    if (feedback_ == value)
        return;
    feedback_ = std::move(value);
    emit feedbackChanged();
}

void CaptureModel::setStatesMemory(bool value) {
    if (statesMemory_ == value)
        return;
    statesMemory_ = value;
    emit statesMemoryChanged();
}

void CaptureModel::show(const Feedback& feedback, bool inWindow) {
    dismissal.stop();
    setFeedback(feedback);
    if (inWindow_ != inWindow) {
        inWindow_ = inWindow;
        emit inWindowChanged();
    }
    setStatesMemory(false);
    const bool highlighted = std::holds_alternative<Highlighted>(feedback.value);
    QSettings settings;
    // The persisted key limits the memory statement to the first highlight: later ones find it
    // true and leave the flag at the false set above.
    if (highlighted && !settings.value(memoryStatedKey).toBool()) {
        setStatesMemory(true);
        settings.setValue(memoryStatedKey, true);
    }
    if (inWindow_) {
        if (panel_)
            panel_->orderOut();
    } else {
        if (!panel_)
            panel_ = std::make_unique<CapturePanel>(*this);
        panel_->show();
    }
    dismiss(highlighted ? highlightTime : messageTime);
}

void CaptureModel::hide() {
    dismissal.stop();
    setFeedback(std::nullopt);
    if (panel_)
        panel_->orderOut();
}

void CaptureModel::dismiss(std::chrono::milliseconds after) {
    dismissal.start(after);
}

} // namespace lumera
