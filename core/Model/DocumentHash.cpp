#include "Model/Document.h"
#include "Model/Hex.h"

#include <QCryptographicHash>
#include <QtEndian>

namespace lumera {

namespace {

// The canonical stream behind the blocks hash: integers as 8 little-endian bytes, strings as
// their UTF-8 byte count then the bytes, never normalised. Fed as it is made.
class CanonicalHash {
public:
    void add(qint64 value) {
        char bytes[8];
        qToLittleEndian(value, bytes);
        hasher.addData(QByteArrayView(bytes, 8));
    }
    void add(const QString& text) {
        QByteArray utf8 = text.toUtf8();
        add(qint64(utf8.size()));
        hasher.addData(utf8);
    }
    void add(const char* text) { add(QString::fromLatin1(text)); }
    QString finish() { return hex(hasher.result()); }

private:
    QCryptographicHash hasher{QCryptographicHash::Sha256};
};

// The one fixed text of a table detail: compact, keys in declaration order, "/" as "\/".
QString canonicalTableText(const TableDetail& table) {
    std::string text = JsonCoding::compact(JsonCoding::encode(table));
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '/') escaped += '\\';
        escaped += c;
    }
    return QString::fromStdString(escaped);
}

void addKind(CanonicalHash& hash, const Block::Kind& kind) {
    using Case = Block::Kind::Case;
    hash.add(qint64(kind.which));
    switch (kind.which) {
    case Case::heading:
        hash.add(qint64(kind.level));
        break;
    case Case::listItem:
        hash.add(qint64(kind.depth));
        hash.add(qint64(kind.ordinal ? 1 : 0));
        if (kind.ordinal) hash.add(qint64(*kind.ordinal));
        break;
    case Case::code:
        hash.add(qint64(kind.language ? 1 : 0));
        if (kind.language) hash.add(*kind.language);
        break;
    case Case::table:
        hash.add(qint64(kind.rows.size()));
        for (const auto& row : kind.rows) {
            hash.add(qint64(row.size()));
            for (const QString& cell : row)
                hash.add(cell);
        }
        break;
    case Case::image:
        hash.add(kind.alt);
        break;
    case Case::embed:
        hash.add(QString::fromLatin1(Block::toString(kind.embedKind)));
        break;
    case Case::paragraph:
    case Case::quote:
    case Case::separator:
        break;
    }
    // Only blocks inside a list add their depth, so stored hashes of others still match.
    if (kind.takesListDepth() && kind.listDepth) hash.add(qint64(*kind.listDepth));
}

} // namespace

QString Document::blocksHash() const {
    // Kind numbers are the case order; the stored hashes depend on it.
    static_assert(int(Block::Kind::Case::paragraph) == 0 && int(Block::Kind::Case::embed) == 8);
    CanonicalHash hash;
    hash.add(qint64(blocks.size()));
    for (const Block& block : blocks) {
        hash.add(block.id);
        addKind(hash, block.kind);
        if (block.checked) hash.add(*block.checked ? "checked" : "unchecked");
        if (block.table) {
            try {
                hash.add(canonicalTableText(*block.table));
            } catch (const Error&) {
                // A detail that cannot be written adds nothing.
            }
        }
        if (block.asset) hash.add(block.asset->source);
        hash.add(qint64(block.runs.size()));
        for (const Run& run : block.runs) {
            hash.add(run.text);
            hash.add(run.marks.rawValue);
            hash.add(qint64(run.url ? 1 : 0));
            if (run.url) hash.add(*run.url);
        }
    }
    return hash.finish();
}

void Document::forEachSearchLine(const std::function<void(const QString&)>& take) const {
    for (const Block& block : blocks) {
        if (block.kind.is(Block::Kind::Case::image)) {
            take(block.kind.alt);
        } else if (block.kind.is(Block::Kind::Case::table)) {
            QStringList rows;
            for (const auto& row : block.kind.rows)
                rows << QStringList(row.begin(), row.end()).join(u' ');
            take(rows.join(u'\n'));
        } else {
            take(block.text());
        }
    }
}

QString Document::searchText() const {
    QStringList lines;
    lines.reserve(qsizetype(blocks.size()));
    forEachSearchLine([&lines](const QString& line) { lines << line; });
    return lines.join(u'\n');
}

} // namespace lumera
