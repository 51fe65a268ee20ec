/*
 * Words what a page was made from, and converts the record with its nested list of documents to
 * and from JSON. The page codec reaches the document codec through the vector codec in JsonCoding.
 * Absent optional members are left out of the object, while a missing required one fails the whole
 * read.
 */
#include "Model/GeneratedPage.h"

#include <QStringList>

namespace lumera {

using namespace JsonCoding;

QString GeneratedPage::readLine() const {
    QStringList parts;
    if (folder) parts.append(*folder);
    // An empty list reads like an absent one here, yet the codec keeps them apart: empty is stored
    // as [], absent is not stored.
    if (documents && !documents->empty()) {
        parts.append(documents->size() == 1
                         ? QStringLiteral("1 document")
                         : QString::number(documents->size()) + QStringLiteral(" documents"));
    }
    return parts.join(QStringLiteral(" and "));
}

Json JsonCodec<GeneratedPage::DocumentRead>::encode(const GeneratedPage::DocumentRead& value) {
    Json object = Json::object();
    put(object, "id", value.id);
    put(object, "title", value.title);
    return object;
}

GeneratedPage::DocumentRead JsonCodec<GeneratedPage::DocumentRead>::decode(const Json& value) {
    requireObject(value, "a document read");
    return {required<QUuid>(value, "id"), required<QString>(value, "title")};
}

Json JsonCodec<GeneratedPage>::encode(const GeneratedPage& value) {
    Json object = Json::object();
    put(object, "question", value.question);
    putOptional(object, "folder", value.folder);
    putOptional(object, "path", value.path);
    putOptional(object, "documents", value.documents);
    put(object, "provider", value.provider);
    put(object, "model", value.model);
    put(object, "format", value.format);
    // Encoding throws JsonDecodeError if the date's seconds are not finite, so no page object is
    // returned then.
    put(object, "startedAt", value.startedAt);
    return object;
}

GeneratedPage JsonCodec<GeneratedPage>::decode(const Json& value) {
    requireObject(value, "a generated page");
    // A failure in any member below throws, so the caller never receives a half-filled page.
    GeneratedPage page;
    page.question = required<QString>(value, "question");
    page.folder = optional<QString>(value, "folder");
    page.path = optional<QString>(value, "path");
    page.documents = optional<std::vector<GeneratedPage::DocumentRead>>(value, "documents");
    page.provider = required<QString>(value, "provider");
    page.model = required<QString>(value, "model");
    page.format = required<QString>(value, "format");
    page.startedAt = required<Date>(value, "startedAt");
    return page;
}

} // namespace lumera
