/*
 * Copies the bytes of each content format out of a mime data into memory, and later builds a new
 * mime data from them to put back on the clipboard. A snapshot taken from no data, or from
 * bookkeeping targets alone, is empty, and restoring it clears the clipboard. Separately, a
 * counter connected to Qt's clipboard signal rises with each change while its watch lives.
 */
#include "platform/ClipboardSnapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

namespace lumera {

ClipboardSnapshot ClipboardSnapshot::of(const QMimeData* data) {
    ClipboardSnapshot snapshot;
    if (!data)
        return snapshot;
    for (const QString& format : data->formats()) {
        // Selection bookkeeping targets, not content.
        if (format == u"TARGETS" || format == u"MULTIPLE" || format == u"TIMESTAMP" || format == u"SAVE_TARGETS")
            continue;
        snapshot.formats.emplace_back(format, data->data(format));
    }
    return snapshot;
}

QMimeData* ClipboardSnapshot::mimeData() const {
    if (formats.empty())
        return nullptr;
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats)
        data->setData(format, bytes);
    return data;
}

void ClipboardSnapshot::restore() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership of the mime data handed to it, so nothing here deletes it.
    if (QMimeData* data = mimeData())
        clipboard->setMimeData(data, QClipboard::Clipboard);
    else
        clipboard->clear(QClipboard::Clipboard);
}

ClipboardWatch::ClipboardWatch() : count(std::make_shared<int>(0)) {
    // The connection has no receiver object whose end would cut it, so the destructor must.
    connection = QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed,
                                  [count = count](QClipboard::Mode mode) {
                                      if (mode == QClipboard::Clipboard)
                                          ++*count;
                                  });
}

ClipboardWatch::~ClipboardWatch() { QObject::disconnect(connection); }

} // namespace lumera
