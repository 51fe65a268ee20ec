/*
 * Converts between raw file-name bytes and QString without loss. Valid UTF-8 passes through as
 * ordinary text, and any other byte becomes 0xDC00 plus its value; encoding reverses both. The
 * command line, the working folder and file URLs all go through this pair. It is reversible
 * because sequenceAt refuses encoded surrogates, so valid input never yields a kept code point.
 */
#include "Platform/FileName.h"

#include <unistd.h>

#include <vector>

namespace lumera::FileName {

namespace {

constexpr char16_t firstKept = 0xDC80, lastKept = 0xDCFF;

// The length of the UTF-8 sequence that starts at `at`, or 0 when none does: no overlong
// forms, no surrogates, nothing past U+10FFFF.
qsizetype sequenceAt(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return std::uint8_t(bytes[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // ED B2 80 would spell U+DC80, but B2 is above 0x9F, so each of its three bytes is kept
        // singly and comes back unchanged.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Checked first, so that the reads below stay inside the array; a sequence cut short by the
    // end counts as none.
    if (at + length > bytes.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

bool isKept(QChar c) {
    return c.unicode() >= firstKept && c.unicode() <= lastKept;
}

} // namespace

QString decoded(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype length = sequenceAt(bytes, at);
        if (length == 0) {
            // ASCII never gets here, so a lone 0xE9 gives U+DCE9 and nothing falls below U+DC80.
            name += QChar(char16_t(0xDC00 + std::uint8_t(bytes[at])));
            ++at;
            continue;
        }
        name += QString::fromUtf8(bytes.constData() + at, length);
        at += length;
    }
    return name;
}

QByteArray encoded(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype start = 0;
    // One step past the end flushes the text after the last kept byte.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isKept(name[i])) continue;
        bytes += QStringView(name).sliced(start, i - start).toUtf8();
        if (i < name.size()) bytes += char(name[i].unicode() - 0xDC00);
        start = i + 1;
    }
    return bytes;
}

QString shown(const QString& name) {
    QString text = name;
    for (QChar& c : text)
        if (isKept(c)) c = QChar::ReplacementCharacter;
    return text;
}

QStringList arguments(int argc, const char* const* argv) {
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << decoded(QByteArray(argv[i]));
    return given;
}

QString currentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only a buffer that is too small is worth a retry; the last size tried is 2 MiB.
        if (errno != ERANGE || buffer.size() > (1u << 20)) return QString();
        buffer.resize(buffer.size() * 2);
    }
    return decoded(QByteArray(buffer.data()));
}

QUrl url(const QString& path) {
    return QUrl::fromEncoded("file://" + encoded(path).toPercentEncoding("/"), QUrl::StrictMode);
}

QString path(const QUrl& url) {
    if (!url.isLocalFile()) return QString();
    // An address made from a name keeps it as it was; one read from text holds the bytes
    // that are not UTF-8 percent-encoded, which Qt decodes to U+FFFD.
    const QString local = url.toLocalFile();
    // U+FFFD may also be a genuine character of the name; the route below then gives it back too.
    if (!local.contains(QChar::ReplacementCharacter)) return local;
    return decoded(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

} // namespace lumera::FileName
