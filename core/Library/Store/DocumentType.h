#pragma once

#include "Model/Source.h"

#include <QSet>
#include <QString>
#include <array>
#include <optional>

namespace lumera {

// The kind of a document as the reader sees it; follows from its source alone, never stored.
class DocumentType {
public:
    enum Value { article, pdf, markdown, document, aiChat, note, page };
    static constexpr std::array<Value, 7> allCases{article, pdf,  markdown, document,
                                                   aiChat,  note, page};

    constexpr DocumentType(Value value) : value_(value) {}
    explicit DocumentType(const Source& source);
    static std::optional<DocumentType> fromRawValue(const QString& text);

    // Applications whose captured text is an AI chat, compared exactly.
    static const QSet<QString>& aiApps();

    Value value() const { return value_; }
    QString rawValue() const;

    friend bool operator==(DocumentType, DocumentType) = default;

private:
    Value value_;
};

} // namespace lumera
