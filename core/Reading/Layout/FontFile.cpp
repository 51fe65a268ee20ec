/*
 * Takes font files apart into tables and writes them back, with numbers in big-endian order.
 * Unwrapping inflates the tables of a WOFF file, while renaming replaces the name table of a plain
 * font; both finish in the same writer, which makes a new directory with fresh offsets and table
 * checksums. The read helpers do not check bounds, so the parsers test sizes before reading. A
 * failed check gives an empty optional instead of a partial font.
 */
#include "Reading/Layout/FontFile.h"

#include <QtEndian>

#include <vector>

namespace lumera::FontFile {

namespace {

quint16 read16(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint16>(bytes.constData() + at);
}
quint32 read32(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}
// Only the low 16 bits are written, so a caller must keep larger values out.
void put16(QByteArray& bytes, quint32 value) {
    char data[2];
    qToBigEndian<quint16>(quint16(value), data);
    bytes.append(data, 2);
}
void put32(QByteArray& bytes, quint32 value) {
    char data[4];
    qToBigEndian<quint32>(value, data);
    bytes.append(data, 4);
}

struct Table {
    quint32 tag = 0;
    QByteArray data;
};

// Packs four letters into the number that read32 gives for the same bytes: "name" becomes
// 0x6E616D65. The array size of 5 counts the closing null.
constexpr quint32 tagOf(const char (&name)[5]) {
    return quint32(quint8(name[0])) << 24 | quint32(quint8(name[1])) << 16 | quint32(quint8(name[2])) << 8 |
           quint32(quint8(name[3]));
}

// The sum of a table's big-endian words, the last one padded with zeros.
quint32 checksum(const QByteArray& data) {
    // The unsigned sum wraps at 32 bits, which is how the font format defines it.
    quint32 sum = 0;
    const qsizetype whole = data.size() / 4 * 4;
    for (qsizetype at = 0; at < whole; at += 4)
        sum += read32(data, at);
    // Leftover bytes fill the word from the top: a tail of 01 02 counts as 0x01020000. With no
    // leftover bytes this word is not added.
    quint32 last = 0;
    for (qsizetype at = whole; at < whole + 4; ++at)
        last = last << 8 | (at < data.size() ? quint8(data[at]) : 0u);
    return whole < data.size() ? sum + last : sum;
}

// A plain font of these tables, in their order (which must be the order of their tags).
QByteArray assembled(quint32 flavor, const std::vector<Table>& tables) {
    const auto count = quint32(tables.size());
    // Finds the largest power of two not above the count, for the directory's search fields. Ten
    // tables give power 8 and exponent 3, so the fields are 128, 3 and 32.
    quint32 power = 1, exponent = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    QByteArray font;
    put32(font, flavor);
    put16(font, count);
    put16(font, power * 16);
    put16(font, exponent);
    put16(font, count * 16 - power * 16);
    // Table data starts after the 12-byte header and one 16-byte record for each table.
    quint32 offset = 12 + 16 * count;
    for (const Table& table : tables) {
        put32(font, table.tag);
        put32(font, checksum(table.data));
        put32(font, offset);
        put32(font, quint32(table.data.size()));
        // Offsets advance by the length rounded up to four, while the record states the true
        // length. The padding written below must match: a table of 10 bytes moves the offset by 12
        // and gets 2 zeros.
        offset += (quint32(table.data.size()) + 3) & ~3u;
    }
    for (const Table& table : tables) {
        font.append(table.data);
        // The outer remainder turns a padding of 4 into 0 when the length is already a multiple of
        // four.
        font.append(QByteArray((4 - table.data.size() % 4) % 4, '\0'));
    }
    return font;
}

// The tags and places of a plain font's tables, each checked to lie inside the font.
struct Entry {
    quint32 tag = 0;
    qsizetype offset = 0, length = 0;
};

std::optional<std::vector<Entry>> directoryOf(const QByteArray& font) {
    if (font.size() < 12) return std::nullopt;
    const int count = read16(font, 4);
    // The whole directory must fit before a record is read, which makes the reads in the loop stay
    // in bounds.
    if (font.size() < 12 + 16 * qsizetype(count)) return std::nullopt;
    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        const qsizetype record = 12 + 16 * qsizetype(i);
        // The stored checksum at record + 4 is passed over, since the writer computes its own.
        const Entry entry{read32(font, record), read32(font, record + 8), read32(font, record + 12)};
        if (entry.offset + entry.length > font.size()) return std::nullopt;
        entries.push_back(entry);
    }
    return entries;
}

// The tables keep the order of the directory, so a font with sorted tags can go straight back to
// the writer.
std::optional<std::pair<quint32, std::vector<Table>>> tablesOf(const QByteArray& font) {
    const std::optional<std::vector<Entry>> entries = directoryOf(font);
    if (!entries) return std::nullopt;
    std::vector<Table> tables;
    for (const Entry& entry : *entries)
        tables.push_back({entry.tag, font.mid(entry.offset, entry.length)});
    return std::pair{read32(font, 0), std::move(tables)};
}

// UTF-16 big-endian for the Unicode and Windows platforms, else the Macintosh's Roman, whose
// lower half is ASCII.
QByteArray encoded(bool unicode, const QString& text) {
    if (!unicode) return text.toLatin1();
    QByteArray bytes;
    for (const QChar c : text)
        put16(bytes, c.unicode());
    return bytes;
}

// The name table with its family and style names replaced; records in a language tag's name
// are left out, since the table written has no language tags.
std::optional<QByteArray> renamedTable(const QByteArray& table, const QString& family, const QString& style) {
    if (table.size() < 6) return std::nullopt;
    const int count = read16(table, 2);
    const int strings = read16(table, 4);
    struct Record {
        int platform, encoding, language, nameID;
        QByteArray text;
    };
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 6 + 12 * qsizetype(i);
        if (at + 12 > table.size()) return std::nullopt;
        Record record{read16(table, at), read16(table, at + 2), read16(table, at + 4), read16(table, at + 6), {}};
        // A record's text offset counts from the start of the string storage, not from the start
        // of the table.
        const qsizetype offset = strings + read16(table, at + 10), length = read16(table, at + 8);
        if (offset + length > table.size()) return std::nullopt;
        if (record.language >= 0x8000) continue;
        record.text = table.mid(offset, length);
        // Records of other platforms keep their text as it is, as do names with other ids.
        const bool unicode = record.platform == 0 || record.platform == 3;
        if (unicode || record.platform == 1) {
            if (record.nameID == 1 || record.nameID == 16) record.text = encoded(unicode, family);
            if (record.nameID == 2 || record.nameID == 17) record.text = encoded(unicode, style);
        }
        records.push_back(std::move(record));
    }
    QByteArray out, text;
    put16(out, 0);
    put16(out, quint32(records.size()));
    // The strings begin right behind the records: two records put them at 6 + 24 = 30.
    put16(out, quint32(6 + 12 * records.size()));
    for (const Record& record : records) {
        // Lengths and offsets are 16-bit fields, so string storage above 65535 bytes is refused
        // here instead of being cut short by put16.
        if (text.size() + record.text.size() > 0xffff) return std::nullopt;
        for (int field : {record.platform, record.encoding, record.language, record.nameID})
            put16(out, quint32(field));
        put16(out, quint32(record.text.size()));
        // The offset is the storage size before this text is appended, so the append has to come
        // after it.
        put16(out, quint32(text.size()));
        text.append(record.text);
    }
    return out + text;
}

} // namespace

std::optional<QByteArray> unwrapped(const QByteArray& woff) {
    // Signature, flavor, length, table count, reserved, then sizes and the metadata's place.
    constexpr qsizetype header = 44, entry = 20;
    // No table of a reading font comes near this; a bad size is not inflated into memory.
    constexpr quint32 largestTable = 64 << 20;
    if (woff.size() < header || read32(woff, 0) != tagOf("wOFF")) return std::nullopt;
    const int count = read16(woff, 12);
    if (woff.size() < header + entry * count) return std::nullopt;
    std::vector<Table> tables;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = header + entry * qsizetype(i);
        const quint32 offset = read32(woff, at + 4), packed = read32(woff, at + 8), size = read32(woff, at + 12);
        // A packed size equal to the full size means the table is stored as it is, and a larger
        // one is invalid. The sum is widened first so that it does not wrap at 32 bits.
        if (qsizetype(offset) + qsizetype(packed) > woff.size() || packed > size || size > largestTable)
            return std::nullopt;
        QByteArray data = woff.mid(offset, packed);
        if (packed < size) {
            // Qt's inflate wants the size it expects in front of the deflated bytes.
            QByteArray framed;
            put32(framed, size);
            data = qUncompress(framed + data);
        }
        // qUncompress returns an empty array on failure. The expected size is above zero whenever
        // it is called, so a failed inflate is caught here.
        if (data.size() != qsizetype(size)) return std::nullopt;
        // The order of the WOFF directory is kept, and the writer relies on it being tag order.
        tables.push_back({read32(woff, at), std::move(data)});
    }
    return assembled(read32(woff, 4), tables);
}

std::optional<QByteArray> table(const QByteArray& font, const char (&tag)[5]) {
    const std::optional<std::vector<Entry>> entries = directoryOf(font);
    if (!entries) return std::nullopt;
    // The first entry with the tag wins, and its bytes are returned without padding.
    for (const Entry& entry : *entries)
        if (entry.tag == tagOf(tag)) return font.mid(entry.offset, entry.length);
    return std::nullopt;
}

// A font without a name table gives nothing, because there would be no name to replace.
std::optional<QByteArray> renamed(const QByteArray& font, const QString& family, const QString& style) {
    auto read = tablesOf(font);
    if (!read) return std::nullopt;
    bool named = false;
    for (Table& table : read->second)
        if (table.tag == tagOf("name")) {
            const std::optional<QByteArray> names = renamedTable(table.data, family, style);
            if (!names) return std::nullopt;
            // Replaced in place, so the table order stays. The new table may differ in length,
            // which is why the whole font is assembled again.
            table.data = *names;
            named = true;
        }
    if (!named) return std::nullopt;
    return assembled(read->first, read->second);
}

} // namespace lumera::FontFile
