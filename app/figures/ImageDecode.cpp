/*
 * Reads picture files scaled down to the size they are drawn at and to a cap on pixels.
 * decodeLater runs decode on a pool thread, and a future watcher brings the picture back to the
 * thread that asked. The task holds its own copies of path and size, so the two threads share no
 * state.
 */
#include "figures/ImageDecode.h"

#include <QFutureWatcher>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace lumera::ImageDecode {

QImage decode(const QString& path, QSizeF drawn) {
    QImageReader reader(path);
    reader.setAllocationLimit(allocationLimitMB);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        QSizeF target = size;
        if (!drawn.isEmpty()) {
            const QSizeF sharp = drawn * 2;
            if (target.width() > sharp.width() || target.height() > sharp.height())
                target = target.scaled(sharp, Qt::KeepAspectRatio);
        }
        const double pixels = target.width() * target.height();
        // Both sides shrink by the root of the excess: 8000 by 6000 with no drawn bound is 48
        // million pixels, so it becomes 5656 by 4242.
        if (pixels > double(pixelCap)) target *= std::sqrt(double(pixelCap) / pixels);
        const QSize scaled(std::max(1, int(target.width())), std::max(1, int(target.height())));
        if (scaled != size) reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    // A picture whose size was not known before reading skipped the scaling, so the cap is checked
    // again here.
    if (!image.isNull() && qint64(image.width()) * image.height() > pixelCap) return {};
    return image;
}

void decodeLater(QObject* receiver, const QString& path, QSizeF drawn,
                 std::function<void(QImage)> done) {
    auto* watcher = new QFutureWatcher<QImage>();
    QPointer<QObject> target = receiver;
    QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher,
                     [watcher, target, done = std::move(done)] {
                         const QImage image = watcher->result();
                         watcher->deleteLater();
                         if (target) done(image);
                     });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [path, drawn] {
        return decode(path, drawn);
    }));
}

} // namespace lumera::ImageDecode
