#pragma once

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <optional>

class QJsonObject;

namespace lumera {

// What a figure page posts through its bridge, checked before use: a height or the sentences
// under the pointer. Reads no widget, so a page's messages can be tried on their own.
namespace FigureMessage {

inline constexpr double tallest = 1200;
inline constexpr int mostCited = 20;

// What one message says; both none when it says nothing usable.
struct Said {
    std::optional<double> height;
    std::optional<QStringList> cited;
};

// A message as the page posted it, citing only ids among `sentences`.
Said read(const QByteArray& message, const QSet<QString>& sentences);
std::optional<double> height(const QJsonObject& message);
std::optional<QStringList> cite(const QJsonObject& message, const QSet<QString>& sentences);

} // namespace FigureMessage

} // namespace lumera
