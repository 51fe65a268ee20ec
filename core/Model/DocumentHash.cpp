#include "Model/Document.h"
#include "Model/Hex.h"

#include <QtEndian>
#include <memory>
#include <new>
#include <openssl/evp.h>
#include <string>

namespace lumera {

namespace {

// The canonical stream behind the blocks hash: integers as 8 little-endian bytes, strings as
// their UTF-8 byte count then the bytes, never normalised. Gathered in a buffer, hashed by
// the system's cryptography library a buffer at a time: the toolkit's own SHA-256, fed a few
// bytes a call, took a long book 15-25 ms, which the book's tab waited for.
class CanonicalHash {
public:
    CanonicalHash() : context_(EVP_MD_CTX_new()) {
        if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
        buffer_.reserve(std::size_t(flushAt));
    }
    void add(qint64 value) {
        char bytes[8];
        qToLittleEndian(value, bytes);
        buffer_.append(bytes, 8);
        flushIfFull();
    }
    void add(const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        add(qint64(utf8.size()));
        buffer_.append(utf8.constData(), std::size_t(utf8.size()));
        flushIfFull();
    }
    void add(const char* text) { add(QString::fromLatin1(text)); }
    QString finish() {
        flush();
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_.get(), digest, &length);
        return hex(QByteArray(reinterpret_cast<const char*>(digest), int(length)));
    }

private:
    static constexpr std::size_t flushAt = 64 * 1024;
    struct Free {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    void flushIfFull() {
        if (buffer_.size() >= flushAt) flush();
    }
    void flush() {
        EVP_DigestUpdate(context_.get(), buffer_.data(), buffer_.size());
        buffer_.resize(0);
    }

    std::unique_ptr<EVP_MD_CTX, Free> context_;
    std::string buffer_;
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
