/*
 * Turns a file's bytes into text by trying encodings from the strictest to the most lenient. Sound
 * UTF-8 wins, then a byte order mark decides, then come mostly sound UTF-8, Windows-1252 and last
 * Latin-1, which accepts every byte. The result is empty only when a mark is found and the bytes
 * after it do not decode.
 */
#include "Import/Importer.h"

#include <QStringDecoder>
#include <array>

namespace lumera {

namespace {

std::optional<QString> strictly(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    // Stateless makes a sequence cut off at the end an error instead of input kept for a next
    // call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < qsizetype(mark.size())) return false;
    qsizetype i = 0;
    for (const unsigned char byte : mark)
        if (static_cast<unsigned char>(bytes[i++]) != byte) return false;
    return true;
}

// UTF-8 with bad sequences replaced, kept when its sound non-ASCII letters outnumber the
// replacements at least two to one.
std::optional<QString> repaired(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes);
    qsizetype replaced = 0;
    qsizetype other = 0;
    // Counted in code points, so a character stored as a surrogate pair counts once.
    for (const char32_t c : text.toUcs4()) {
        if (c == 0xFFFD)
            ++replaced;
        else if (c >= 0x80)
            ++other;
    }
    // A lone 0xE9 in ASCII text gives one replacement and no other letter; 0 is less than 2, so
    // the bytes go on to `windows1252`.
    if (other >= 2 * replaced) return text;
    return std::nullopt;
}

// Windows-1252's characters for 0x80 to 0x9F; 0 marks the five bytes it leaves undefined.
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<QString> windows1252(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value < 0x80 || value > 0x9F) {
            text.append(QChar(char16_t(value)));
            continue;
        }
        // Byte 0x93 takes entry 19, which is 0x201C.
        const char16_t mapped = windows1252High[value - 0x80];
        if (mapped == 0) return std::nullopt;
        text.append(QChar(mapped));
    }
    return text;
}

} // namespace

namespace Importer {

std::optional<QString> decode(const QByteArray& bytes) {
    if (auto text = strictly(bytes, QStringConverter::Utf8)) return text;
    // The UTF-32 mark is tested before the UTF-16 one, as FF FE 00 00 also starts with FF FE.
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return strictly(bytes, QStringConverter::Utf32LE);
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return strictly(bytes, QStringConverter::Utf32BE);
    if (startsWith(bytes, {0xFF, 0xFE})) return strictly(bytes, QStringConverter::Utf16LE);
    if (startsWith(bytes, {0xFE, 0xFF})) return strictly(bytes, QStringConverter::Utf16BE);
    if (auto text = repaired(bytes)) return text;
    if (auto text = windows1252(bytes)) return text;
    return QString::fromLatin1(bytes);
}

} // namespace Importer

} // namespace lumera
