#pragma once

// Why a margin request is held, and the one line with its buttons that the margin shows
// for it instead of an error.

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// Why nothing may be sent to Claude at all, in the order the memory gate checks.
enum class MemoryHold { aiOff, nothingConnected, notSignedIn };

struct MarginLine {
    enum class Answer { settings, sendAnyway, tryAgain, dismiss, open };

    struct Button {
        QString title;
        Answer answer = Answer::dismiss;

        // "Not now", dismissing.
        static Button notNow();
        friend bool operator==(const Button&, const Button&) = default;
    };

    QString text;
    Button first; // shown first
    std::optional<Button> second;

    friend bool operator==(const MarginLine&, const MarginLine&) = default;
};

// The line shown in place of notes written while reading when the gate holds them.
MarginLine readsLine(MemoryHold hold);

struct MarginHold {
    struct Blocked {
        MemoryHold hold;
        friend bool operator==(const Blocked&, const Blocked&) = default;
    };
    struct Secret {
        std::vector<QString> kinds; // as the credential scan names them
        friend bool operator==(const Secret&, const Secret&) = default;
    };
    struct Failed {
        QString sentence;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    struct Unanswered {
        friend bool operator==(const Unanswered&, const Unanswered&) = default;
    };
    struct NothingToRead {
        friend bool operator==(const NothingToRead&, const NothingToRead&) = default;
    };
    using Case = std::variant<Blocked, Secret, Failed, Unanswered, NothingToRead>;

    Case which;

    static MarginHold blocked(MemoryHold hold) { return {Blocked{hold}}; }
    static MarginHold secret(std::vector<QString> kinds) { return {Secret{std::move(kinds)}}; }
    static MarginHold failed(const QString& sentence) { return {Failed{sentence}}; }
    static MarginHold unanswered() { return {Unanswered{}}; }
    static MarginHold nothingToRead() { return {NothingToRead{}}; }

    MarginLine line() const;

    friend bool operator==(const MarginHold&, const MarginHold&) = default;
};

} // namespace lumera
