#include "imports/LaunchRead.h"

#include "Import/BulkImport.h"
#include "Import/ReadAhead.h"
#include "reader/PlansAhead.h"

namespace lumera::LaunchRead {

namespace {

ReadAhead& reads() {
    // Never destroyed: a read not taken may still run while the statics go.
    static ReadAhead* const shared =
        new ReadAhead([read = BulkImport::importer()](const QString& path) {
            Document document = read(path);
            plansAhead().start(document);
            return document;
        });
    return *shared;
}

} // namespace

void start(const QString& path) {
    reads().start(path);
}

std::optional<std::future<Document>> take(const QString& path) {
    return reads().take(path);
}

} // namespace lumera::LaunchRead
