#pragma once

#include "Model/Clock.h"
#include "Model/Document.h"
#include "capture/CaptureDisplay.h"
#include "capture/Captured.h"
#include "notices/NoticeModel.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <stop_token>

namespace lumera {

// Reading what the reader selected in another program, or what another program handed
// over: the Accessibility trust it needs, the exclusions that refuse it, and one capture at
// a time. Storing and opening belong to the models above, reached through `storeAndOpen`.
// Main thread only.
class SelectionCapture : public QObject {
    Q_OBJECT
public:
    // Reads the selection of the program in front; none when nothing is selected.
    using SelectionGrab = std::function<QCoro::Task<std::optional<Captured>>()>;

    struct Parts {
        Clock clock;
        NoticeModel& notices;
        // Names an exclusion; none where no card is shown.
        CaptureDisplay* card = nullptr;
        SelectionGrab grab;
        std::function<bool()> readTrust;
        // Asks the reader to let the program read selections.
        std::function<void()> askForAccessibility;
        // Runs its argument each time an application comes to the front.
        std::function<void(std::function<void()>)> watchActivation;
        // Stores the document and opens it in a tab.
        std::function<QCoro::Task<>(Document)> storeAndOpen;
    };

    explicit SelectionCapture(Parts parts, QObject* parent = nullptr);

    // One capture at a time: asked again while one runs, nothing happens.
    void readSelection();
    QCoro::Task<> readCaptured(Captured captured, Source::Kind kind);
    // Text another program handed over: the exclusions apply as to a capture, then it is
    // stored and opened. Answers the sentence the other program is told on a refusal.
    std::optional<QString> readHandedOver(const Captured& captured);
    static Document importText(const std::optional<QString>& html,
                               const std::optional<QString>& text,
                               const std::optional<QString>& app, Source::Kind kind,
                               const Clock& clock);
    bool isCapturing() const { return isCapturing_; }
    void setCapturing(bool capturing);

    // True when the capture must not be kept; the card then names the exclusion.
    bool isExcluded(const std::optional<QString>& app, const std::optional<QUrl>& url);

    bool accessibilityTrusted() const { return accessibilityTrusted_; }
    void setAccessibilityTrusted(bool trusted);
    // Re-reads the Accessibility trust off the main thread.
    QCoro::Task<> refreshAccessibility();
    // Asks the desktop to let the program read selections.
    void askForAccessibility();
    // From now on, re-reads the trust whenever an application comes to the front: coming
    // back from the desktop's settings is when it may have changed.
    void watchActivation();
    // Keeps the trust current, re-reading it every `trustWatchInterval`, until `stop` is
    // requested; the views that ask the reader for it run one while they show.
    QCoro::Task<> watchAccessibility(std::stop_token stop);
    std::chrono::milliseconds trustWatchInterval{1000};

signals:
    void isCapturingChanged();
    void accessibilityTrustedChanged();

private:
    QCoro::Task<> captureSelection();

    Clock clock_;
    NoticeModel& notices_;
    CaptureDisplay* card_;
    SelectionGrab grab_;
    std::function<bool()> readTrust_;
    std::function<void()> askForAccessibility_;
    std::function<void(std::function<void()>)> watchActivation_;
    std::function<QCoro::Task<>(Document)> storeAndOpen_;
    bool isCapturing_ = false;
    bool accessibilityTrusted_ = false;
};

} // namespace lumera
