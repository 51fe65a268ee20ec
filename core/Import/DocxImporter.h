#pragma once

#include "Import/OfficeContainer.h"
#include "Model/Block.h"
#include "Model/Clock.h"
#include "Model/Document.h"

#include <QString>
#include <optional>
#include <vector>

namespace lumera {

// The reader of word-processor (DOCX) packages.
namespace DOCXImporter {

struct Read {
    std::vector<Block> blocks;
    std::optional<QString> title;

    friend bool operator==(const Read&, const Read&) = default;
};

// The document of the DOCX file at `path`, made at the clock's time. Throws ImportError:
// unreadable (not a ZIP archive, no main part or body, a part that fails to extract or to
// parse), tooLarge (a part over the size cap), empty (nothing readable).
Document document(const QString& path, const Clock& clock = systemClock());

// The blocks and title of a package; `name` only names the package in errors.
Read read(const Container& container, const QString& name);

} // namespace DOCXImporter

} // namespace lumera
