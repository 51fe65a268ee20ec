#pragma once

#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <functional>

namespace lumera {

// Pictures of imported documents come from outside: they are decoded off the main thread,
// never larger than they are drawn (at twice the points, for sharp screens) and never past
// a pixel cap, with the decoder's own allocation limit as a last guard.
namespace ImageDecode {

inline constexpr qint64 pixelCap = 24'000'000;
inline constexpr int allocationLimitMB = 256;

// The file decoded to fit `drawn` points (no bound when empty); null when it cannot be read.
QImage decode(const QString& path, QSizeF drawn = {});
// Decodes on the thread pool and hands the picture to `done` on the main thread, unless
// `receiver` is gone by then.
void decodeLater(QObject* receiver, const QString& path, QSizeF drawn,
                 std::function<void(QImage)> done);

} // namespace ImageDecode

} // namespace lumera
