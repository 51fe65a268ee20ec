#pragma once

#include "Import/BulkImport.h"

#include <QString>
#include <future>
#include <memory>
#include <optional>

namespace lumera {

// Files of the import queue read before their turn: a file handed over at launch starts
// reading while the window is made, and the queue takes that read when it comes to the file.
// Any thread may call; each read is taken once.
class ReadAhead {
public:
    explicit ReadAhead(BulkImport::Read read);

    // Starts reading the file on a thread of its own, unless a read of it is waiting already.
    void start(const QString& path);
    // Takes a read of the file begun elsewhere, unless a read of it is waiting already.
    void adopt(const QString& path, std::future<Document> begun);
    // The read begun for the file and not taken yet, which is then this caller's.
    std::optional<std::future<Document>> take(const QString& path);
    // Reads as the read given does, but takes the read begun for the same file when there
    // is one, waiting for its end. It may outlive this object.
    BulkImport::Read reader() const;
    // Lets go of the reads not taken; their threads end on their own.
    void clear();

private:
    struct Reads;
    std::shared_ptr<Reads> reads_;
};

} // namespace lumera
