// Whole DOCX packages: any bytes opened as a ZIP archive in memory and read like a file.
#include "FuzzImport.h"
#include "Import/DocxImporter.h"
#include "Import/OfficeContainer.h"

#include <zip.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > lumera::fuzz::maxInput) return 0;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (!source) return 0;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return 0;
    }
    try {
        lumera::fuzz::readThrough(
            lumera::DOCXImporter::read(lumera::ZipContainer(archive), "f.docx").blocks);
    } catch (const lumera::ImportError&) {
    }
    return 0;
}
