/*
 * Applies one event to a thread, changing its messages and activity together, and returns what the
 * caller must do with the stored copy; nothing is written here. Once a dismissal has emptied
 * `thread`, later events do nothing.
 */
#include "Library/Highlights/MarginThreadState.h"

#include "Platform/Overloaded.h"

#include <algorithm>

namespace lumera {

MarginThreadState::Effect MarginThreadState::apply(const Event& event) {
    if (!thread) return Effect::none;
    MarginThread& changed = *thread;
    return std::visit(
        Overloaded{
            [&](const Typed& typed) {
                changed.messages.push_back(MarginThread::Message::you(typed.text));
                // Typing clears a hold but leaves a running request marked as working.
                if (!std::holds_alternative<Working>(activity)) activity = Quiet{};
                return Effect::save;
            },
            [&](const Held& held) {
                activity = held.hold;
                return Effect::none;
            },
            [&](const Replied& replied) {
                // After the first waiting question; later ones stay waiting behind it.
                const std::size_t behind = std::size_t(std::max(0, changed.waiting() - 1));
                // With three questions waiting, `behind` is 2 and the reply lands right after the
                // first; with none waiting it goes at the end.
                changed.messages.insert(changed.messages.end() - long(behind), replied.message);
                activity = Quiet{};
                return Effect::save;
            },
            [&](const Sent&) {
                activity = Working{changed.workingLabel()};
                return Effect::none;
            },
            [&](const Dismissed&) {
                activity = Quiet{};
                if (!changed.hasReply()) {
                    // `changed` refers into `thread`, so it must not be used after this.
                    thread.reset();
                    return Effect::remove;
                }
                // Read before dropUnanswered alters the messages it depends on.
                const bool unanswered = changed.isUnanswered();
                changed.dropUnanswered();
                return unanswered ? Effect::save : Effect::none;
            },
        },
        event);
}

} // namespace lumera
