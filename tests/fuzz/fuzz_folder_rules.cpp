// What a linked folder hands us: an ignore file and, after the first NUL, a path inside the
// folder (first byte: whether it names a folder), and the whole text as the credential scan
// reads it. Rules keep a pattern's pieces, and the scan's hits come each once, in order,
// on lines the text has.
#include "FuzzCheck.h"
#include "Pages/Folders/IgnoreRules.h"
#include "Pages/Folders/SecretScan.h"

#include <tuple>

using namespace lumera;
using namespace lumera::fuzz;

namespace {

void ignoreRules(const QByteArray& input) {
    const qsizetype nul = input.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? input : input.left(nul));
    const IgnoreRules rules(text);
    for (const IgnoreRules::Rule& rule : rules.rules) {
        require(!rule.pieces.empty());
        for (const QString& piece : rule.pieces)
            require(!piece.isEmpty());
    }
    require(IgnoreRules(text) == rules);
    if (nul < 0) return;
    const QStringList components =
        QString::fromUtf8(input.mid(nul + 1)).split(u'/', Qt::SkipEmptyParts);
    const std::vector<QString> path(components.begin(), components.end());
    rules.verdict(path, !input.isEmpty() && (input[0] & 1));
}

void secrets(const QString& text) {
    const std::vector<SecretScan::Hit> hits = SecretScan::hits(text);
    const qint64 lines = text.count(u'\n') + 1;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        require(hits[i].line >= 1 && hits[i].line <= lines && !hits[i].kind.isEmpty());
        if (i > 0)
            require(std::tie(hits[i - 1].line, hits[i - 1].kind) <
                    std::tie(hits[i].line, hits[i].kind));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const QByteArray input = bytes(data, size);
    ignoreRules(input);
    secrets(QString::fromUtf8(input));
    return 0;
}
