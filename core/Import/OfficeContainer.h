#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

struct zip;

namespace lumera {

// The read-only view of an Office package: a part's bytes by its path.
class Container {
public:
    virtual ~Container() = default;
    // The part's bytes, or nothing when the package has no file at that path. Throws
    // ImportError (too large, unreadable) when the part cannot be extracted.
    virtual std::optional<QByteArray> data(const QString& path) const = 0;
};

// A Container over an open ZIP archive. Entries are indexed once; a part is found by its exact
// path or, failing that, case-insensitively, and extracted with a hard size cap so that a
// hostile package cannot make an import hold unbounded memory. Copies share the archive.
class ZipContainer : public Container {
public:
    // Largest part extracted, by declared size and by bytes actually produced.
    static constexpr std::uint64_t partSizeCap = 10'485'760;
    static constexpr std::size_t extractionChunk = 16'384;

    struct Entry {
        std::uint64_t index = 0;
        std::uint64_t size = 0; // uncompressed size as declared in the archive
    };

    // Takes ownership of an archive opened read-only.
    explicit ZipContainer(zip* archive);
    // Opens the file read-only; nothing when it is not a readable ZIP archive.
    static std::optional<ZipContainer> open(const QString& path);

    std::optional<QByteArray> data(const QString& path) const override;

private:
    std::optional<Entry> find(const QString& path) const;

    std::shared_ptr<zip> archive;
    std::unordered_map<QString, Entry> entries;
    std::unordered_map<QString, Entry> folded;
};

} // namespace lumera
