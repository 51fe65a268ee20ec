#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumera {

// What a later launch hands to the running application: its arguments, its working folder
// for relative paths, and any text it was given. One line of JSON on the hand-over socket.
struct HandOverRequest {
    QStringList arguments;
    QString folder;
    std::optional<QString> text;

    // One line of compact JSON with its line end.
    QByteArray encode() const;
    // The request a line holds, or none for anything else (nesting past a hand-over's few
    // levels included).
    static std::optional<HandOverRequest> decode(const QByteArray& line);

    friend bool operator==(const HandOverRequest&, const HandOverRequest&) = default;
};

} // namespace lumera
