#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QMimeData;

namespace lumera {

// Every format the clipboard offered and its bytes, to be put back after a synthetic copy.
// The bytes may be the reader's secrets: they stay in memory and are never logged.
struct ClipboardSnapshot {
    std::vector<std::pair<QString, QByteArray>> formats;

    static ClipboardSnapshot of(const QMimeData* data);
    // A new mime data holding the formats, or none for an empty snapshot.
    QMimeData* mimeData() const;
    // Clears the clipboard and puts the formats back.
    void restore() const;
};

// Counts the changes of the clipboard, like a change count, from the moment it is made.
class ClipboardWatch {
public:
    ClipboardWatch();
    ~ClipboardWatch();
    int changes() const { return *count; }

private:
    std::shared_ptr<int> count;
    QMetaObject::Connection connection;
};

} // namespace lumera
