/*
 * Indexes the files of a ZIP archive by path and extracts them one at a time into memory under a
 * size cap. `open` hands the archive to the constructor, which fills both path maps; `data` then
 * looks a part up and either inflates its raw bytes here or lets libzip decode it. An absent part
 * gives nothing, while one that cannot be extracted throws.
 */
#include "Import/OfficeContainer.h"

#include "Import/ImportError.h"
#include "Platform/FileName.h"

#include <algorithm>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

namespace lumera {

namespace {

// Directories end in "/"; symbolic links are marked in the Unix mode of the external attributes.
bool isFile(zip_t* archive, zip_uint64_t index, const char* name) {
    const std::string_view path(name);
    if (path.empty() || path.back() == '/') return false;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Entries made on other systems, or whose attributes cannot be read, are judged by their name
    // alone.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        const auto mode = (attributes >> 16) & S_IFMT;
        if (mode == S_IFLNK || mode == S_IFDIR) return false;
    }
    return true;
}

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// A deflated, unencrypted entry: read raw and inflated here, so that no checksum is worked out
// only to be ignored.
bool isPlainDeflate(zip_t* archive, zip_uint64_t index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0) return false;
    // Both fields must be reported as known; otherwise the entry goes the general way through
    // libzip.
    const zip_uint64_t needed = ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    return (stat.valid & needed) == needed && stat.comp_method == ZIP_CM_DEFLATE &&
           stat.encryption_method == ZIP_EM_NONE;
}

struct InflateEnd {
    void operator()(z_stream* stream) const { inflateEnd(stream); }
};

// The entry's deflated bytes inflated, stopping at the cap whatever the header declares.
QByteArray inflatedPart(zip_t* archive, zip_uint64_t index, std::uint64_t declared,
                        const QString& path) {
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, index, ZIP_FL_COMPRESSED));
    if (!file) throw ImportError::unreadable(path);
    z_stream stream{};
    // Negative window bits select raw deflate data, which is how ZIP stores it, without a zlib
    // header or trailer.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw ImportError::unreadable(path);
    // Owns no memory: it only makes inflateEnd run on every way out, the throws included.
    const std::unique_ptr<z_stream, InflateEnd> ending(&stream);
    QByteArray bytes;
    // One byte over the cap is room enough to tell that a part passes it.
    const auto limit = qsizetype(ZipContainer::partSizeCap + 1);
    // The declared size is just a first guess, held between 4096 and the limit. An entry declaring
    // 0 starts at 4096 bytes and doubles from there as output arrives.
    bytes.resize(std::min(limit, qsizetype(std::max<std::uint64_t>(declared, 4096))));
    qsizetype used = 0;
    char chunk[ZipContainer::extractionChunk];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        const zip_int64_t got = zip_fread(file.get(), chunk, sizeof chunk);
        if (got <= 0) throw ImportError::unreadable(path); // an error, or a cut stream
        stream.next_in = reinterpret_cast<Bytef*>(chunk);
        stream.avail_in = uInt(got);
        // One chunk may fill the output several times, so it is fed until used up; bytes after the
        // end of the stream are ignored.
        while (stream.avail_in > 0 && status != Z_STREAM_END) {
            if (used == bytes.size()) {
                if (bytes.size() >= limit) throw ImportError::tooLarge();
                bytes.resize(std::min(limit, bytes.size() * 2));
            }
            stream.next_out = reinterpret_cast<Bytef*>(bytes.data() + used);
            stream.avail_out = uInt(bytes.size() - used);
            status = inflate(&stream, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END) throw ImportError::unreadable(path);
            used = bytes.size() - qsizetype(stream.avail_out);
        }
    }
    // Catches a stream that ends exactly on the spare byte: 10,485,760 bytes pass, 10,485,761 do
    // not.
    if (std::uint64_t(used) > ZipContainer::partSizeCap) throw ImportError::tooLarge();
    bytes.truncate(used);
    return bytes;
}

} // namespace

// The deleter discards the archive, closing it without writing, once the last copy of the
// container is gone.
ZipContainer::ZipContainer(zip* opened) : archive(opened, [](zip* a) { zip_discard(a); }) {
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(opened, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
        if (!isFile(opened, index, stat.name)) continue;
        // An unknown size is recorded as 0, which passes the declared-size test in `data`; the
        // count of bytes produced still enforces the cap.
        const Entry entry{index, (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0};
        const QString path = QString::fromUtf8(stat.name);
        // When a path occurs twice the later entry wins. Names differing only in case stay apart
        // here but share one key in `folded`, again the later one's.
        entries[path] = entry;
        folded[path.toLower()] = entry;
    }
}

std::optional<ZipContainer> ZipContainer::open(const QString& path) {
    int error = 0;
    zip_t* opened = zip_open(FileName::encoded(path).constData(), ZIP_RDONLY, &error);
    if (!opened) return std::nullopt;
    return ZipContainer(opened);
}

std::optional<ZipContainer::Entry> ZipContainer::find(const QString& path) const {
    if (auto exact = entries.find(path); exact != entries.end()) return exact->second;
    if (auto other = folded.find(path.toLower()); other != folded.end()) return other->second;
    return std::nullopt;
}

std::optional<QByteArray> ZipContainer::data(const QString& path) const {
    const std::optional<Entry> entry = find(path);
    if (!entry) return std::nullopt;
    // Testing the declared size first refuses an oversized part before extraction and bounds the
    // reserve below.
    if (entry->size > partSizeCap) throw ImportError::tooLarge();
    if (isPlainDeflate(archive.get(), entry->index))
        return inflatedPart(archive.get(), entry->index, entry->size, path);
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive.get(), entry->index, 0));
    if (!file) throw ImportError::unreadable(path);
    QByteArray bytes;
    bytes.reserve(qsizetype(entry->size));
    char chunk[extractionChunk];
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), chunk, extractionChunk);
        if (got == 0) break;
        if (got < 0) {
            // The checksum is compared only once every byte is out, and it is not checked:
            // damaged bytes in an intact archive are left to the XML parser.
            if (zip_error_code_zip(zip_file_get_error(file.get())) == ZIP_ER_CRC) break;
            throw ImportError::unreadable(path);
        }
        bytes.append(chunk, qsizetype(got));
        // Tested after each chunk, so the data held never passes the cap by more than one chunk of
        // 16,384 bytes.
        if (std::uint64_t(bytes.size()) > partSizeCap) throw ImportError::tooLarge();
    }
    return bytes;
}

} // namespace lumera
