#pragma once

#include "Import/PDF/PDFDocument.h"

#include <QString>
#include <memory>
#include <variant>

namespace lumera::PDFTest {

inline const QString fixtures = QStringLiteral(LUMERA_FIXTURES_DIR "/pdf/");

// The opened document, or null when it could not be opened.
inline std::unique_ptr<PDFDocument> openDocument(const PDFDocument::Origin& origin) {
    auto opened = PDFDocument::open(origin);
    if (auto* document = std::get_if<std::unique_ptr<PDFDocument>>(&opened)) return std::move(*document);
    return nullptr;
}

} // namespace lumera::PDFTest
