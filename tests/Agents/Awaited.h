#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <exception>
#include <optional>

namespace lumera::testing {

// Runs the event loop until the task is done, then gives its value or throws its error.
// (QCoro::waitFor never returns when the awaited task throws.)
template <class T> T awaited(QCoro::Task<T> task) {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    struct Box {
        std::optional<Stored> value;
        std::exception_ptr error;
        bool done = false;
    } box;
    [](QCoro::Task<T> work, Box* into) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await work;
                into->value = true;
            } else {
                into->value.emplace(co_await work);
            }
        } catch (...) {
            into->error = std::current_exception();
        }
        into->done = true;
    }(std::move(task), &box);
    while (!box.done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (box.error) std::rethrow_exception(box.error);
    if constexpr (!std::is_void_v<T>) return std::move(*box.value);
}

} // namespace lumera::testing
