#pragma once

// The capture card as the app model drives it; the capture model stands behind it.

#include "Library/Highlights/Highlight.h"

#include <QString>
#include <optional>
#include <variant>

namespace lumera {

struct CaptureFeedback {
    struct Highlighted {
        Highlight highlight;
        friend bool operator==(const Highlighted&, const Highlighted&) = default;
    };
    struct Nothing {
        QString text;
        friend bool operator==(const Nothing&, const Nothing&) = default;
    };
    struct Failed {
        QString verb;
        QString sentence;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    std::variant<Highlighted, Nothing, Failed> value;

    friend bool operator==(const CaptureFeedback&, const CaptureFeedback&) = default;
};

// What shows the capture feedback: the capture model, with its card.
class CaptureDisplay {
public:
    virtual ~CaptureDisplay() = default;
    virtual std::optional<CaptureFeedback> feedback() const = 0;
    // In the hub window, or on the floating panel.
    virtual void show(const CaptureFeedback& feedback, bool inWindow) = 0;
    // Cancels the dismissal, clears the feedback and puts the panel away.
    virtual void hide() = 0;
};

} // namespace lumera
