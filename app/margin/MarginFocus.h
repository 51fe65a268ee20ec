#pragma once

#include "Reading/WordRange.h"

#include <QUuid>
#include <variant>

namespace lumera {

// What one reader's margin has open: the selection menu, the ask box, the presence
// settings, a note, a highlight's why note, a figure stage, the chat, or nothing.
struct MarginFocus {
    struct Menu {
        double y = 0;
        friend bool operator==(const Menu&, const Menu&) = default;
    };
    struct Asking {
        WordRange range;
        double y = 0;
        friend bool operator==(const Asking&, const Asking&) = default;
    };
    struct Presence {
        bool inChat = false;
        friend bool operator==(const Presence&, const Presence&) = default;
    };
    struct Note {
        QUuid id;
        friend bool operator==(const Note&, const Note&) = default;
    };
    struct Why {
        QUuid id; // the highlight's
        friend bool operator==(const Why&, const Why&) = default;
    };
    struct Larger {
        QUuid id;
        friend bool operator==(const Larger&, const Larger&) = default;
    };
    struct None {
        friend bool operator==(const None&, const None&) = default;
    };
    struct Chat {
        friend bool operator==(const Chat&, const Chat&) = default;
    };
    using Case = std::variant<Menu, Asking, Presence, Note, Why, Larger, None, Chat>;

    // Where the menu or the ask box stands when the selected words have no line on the page.
    static constexpr double unplacedY = 200;

    Case which = None{};

    template <class T> bool is() const { return std::holds_alternative<T>(which); }
    template <class T> const T* as() const { return std::get_if<T>(&which); }

    friend bool operator==(const MarginFocus&, const MarginFocus&) = default;
};

} // namespace lumera
