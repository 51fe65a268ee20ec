/*
 * Normalizes each search line as it is visited and appends it as UTF-8, with newlines only between
 * lines.
 */
#include "Library/Store/StoredText.h"

#include "Model/Document.h"

namespace lumera {

std::string searchBody(const Document& document) {
    std::string body;
    bool first = true;
    document.forEachSearchLine([&](const QString& line) {
        // A flag rather than body.empty(), so an empty first line keeps its separator.
        if (!first) body += '\n';
        first = false;
        body += nfc(line).toStdString();
    });
    return body;
}

} // namespace lumera
