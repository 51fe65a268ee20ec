#pragma once

// A thread with what is happening to it while the margin shows it. Every event that touches
// a thread goes through apply, which says what the store should do with the stored copy.

#include "Library/Highlights/MarginHold.h"
#include "Library/Highlights/MarginThread.h"

#include <optional>
#include <variant>

namespace lumera {

struct MarginThreadState {
    struct Working {
        QString label;
        friend bool operator==(const Working&, const Working&) = default;
    };
    struct Quiet {
        friend bool operator==(const Quiet&, const Quiet&) = default;
    };
    using Activity = std::variant<Working, MarginHold, Quiet>;

    struct Typed {
        QString text; // used as given
        friend bool operator==(const Typed&, const Typed&) = default;
    };
    struct Held {
        MarginHold hold;
        friend bool operator==(const Held&, const Held&) = default;
    };
    struct Replied {
        MarginThread::Message message;
        friend bool operator==(const Replied&, const Replied&) = default;
    };
    struct Sent {
        friend bool operator==(const Sent&, const Sent&) = default;
    };
    struct Dismissed {
        friend bool operator==(const Dismissed&, const Dismissed&) = default;
    };
    using Event = std::variant<Typed, Held, Replied, Sent, Dismissed>;

    enum class Effect { none, save, remove };

    std::optional<MarginThread> thread;
    Activity activity = Quiet{};

    Effect apply(const Event& event);

    friend bool operator==(const MarginThreadState&, const MarginThreadState&) = default;
};

} // namespace lumera
