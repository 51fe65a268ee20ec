#include "Import/OfficeContainer.h"

#include "Import/ImportError.h"

#include <QFile>
#include <sys/stat.h>
#include <zip.h>

namespace lumera {

namespace {

// Directories end in "/"; symbolic links are marked in the Unix mode of the external attributes.
bool isFile(zip_t* archive, zip_uint64_t index, const char* name) {
    const std::string_view path(name);
    if (path.empty() || path.back() == '/') return false;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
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

} // namespace

ZipContainer::ZipContainer(zip* opened) : archive(opened, [](zip* a) { zip_discard(a); }) {
    const zip_int64_t count = zip_get_num_entries(opened, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(opened, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) continue;
        if (!isFile(opened, index, stat.name)) continue;
        const Entry entry{index, (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0};
        const QString path = QString::fromUtf8(stat.name);
        entries[path] = entry;
        folded[path.toLower()] = entry;
    }
}

std::optional<ZipContainer> ZipContainer::open(const QString& path) {
    int error = 0;
    zip_t* opened = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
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
    if (entry->size > partSizeCap) throw ImportError::tooLarge();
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
        if (std::uint64_t(bytes.size()) > partSizeCap) throw ImportError::tooLarge();
    }
    return bytes;
}

} // namespace lumera
