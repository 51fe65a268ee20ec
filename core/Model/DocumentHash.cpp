#include "Model/Document.h"
#include "Model/Hex.h"
#include "Platform/UsableCores.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>
#include <future>

namespace lumera {

namespace {

// The canonical stream behind the blocks hash: integers as 8 little-endian bytes, strings as
// their UTF-8 byte count then the bytes, never normalised.
class CanonicalStream {
public:
    void add(qint64 value) {
        char bytes[8];
        qToLittleEndian(value, bytes);
        stream.append(bytes, 8);
    }
    void add(const QString& text) {
        // Most texts are ASCII, whose UTF-16 units are their bytes.
        const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii) {
            const QByteArray utf8 = text.toUtf8();
            add(qint64(utf8.size()));
            stream.append(utf8);
            return;
        }
        add(qint64(text.size()));
        const qsizetype at = stream.size();
        stream.resize(at + text.size());
        std::transform(text.cbegin(), text.cend(), stream.begin() + at, [](QChar c) { return char(c.unicode()); });
    }
    void add(const char* text) { add(QString::fromLatin1(text)); }

    QByteArray stream;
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

void addKind(CanonicalStream& hash, const Block::Kind& kind) {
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

void addBlock(CanonicalStream& hash, const Block& block) {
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

// A long document's stream is written in parts side by side: the hash reads each in turn as
// soon as it is written, while the later ones are still being written.
constexpr std::size_t fewestBlocksInAPart = 512;
constexpr int mostParts = 4;

} // namespace

QString Document::blocksHash() const {
    // Kind numbers are the case order; the stored hashes depend on it.
    static_assert(int(Block::Kind::Case::paragraph) == 0 && int(Block::Kind::Case::embed) == 8);
    const std::size_t count = blocks.size();
    const std::size_t parts = std::max<std::size_t>(
        1, std::min(count / fewestBlocksInAPart, std::size_t(std::min(mostParts, usableCores()))));
    const auto written = [this, count, parts](std::size_t part) {
        CanonicalStream stream;
        if (part == 0) stream.add(qint64(count));
        for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i)
            addBlock(stream, blocks[i]);
        return std::move(stream.stream);
    };
    std::vector<std::future<QByteArray>> later;
    for (std::size_t part = 1; part < parts; ++part)
        later.push_back(std::async(std::launch::async, written, part));
    QCryptographicHash hasher{QCryptographicHash::Sha256};
    hasher.addData(written(0));
    for (auto& part : later)
        hasher.addData(part.get());
    return hex(hasher.result());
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
