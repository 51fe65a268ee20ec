#pragma once

#include "Model/Block.h"
#include "Model/SourceRecord.h"
#include "Model/SourceRef.h"
#include "Pages/Citations/CommentMap.h"
#include "Pages/Citations/PageDraft.h"
#include "Pages/DocumentExport.h"
#include "Reading/QuoteText.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lumera {

// Whether each quote of a page draft stands where its source says, judged against the copy
// of the linked folder that the writing run read (its files and the library documents
// exported into it). Reads the copy only; every problem becomes a failed check.
class CitationCheck {
public:
    // The stamp of a copied file, and the folder file it stands in for, if any.
    struct FileRecord {
        SourceRecord record;
        std::optional<QString> original;
    };

    static constexpr qint64 maxLines = 40;
    static constexpr qint64 minQuote = 4;

    CitationCheck(QString copy, std::map<QString, FileRecord> records,
                  const std::vector<CitableDocument>& documents,
                  std::optional<QString> documentsFolder);

    // Every source of every claim of the draft, checked in place.
    void check(PageDraft& draft);
    SourceRef check(const SourceRef& source);

    static SourceRef::Check verdict(const QString& block, const QString& quote,
                                    const std::vector<Block>& blocks);
    // Long enough, or distinctive enough, that finding it proves the citation.
    static bool provesAnything(const QuoteText& quote);
    static bool isDoc(const QString& path);

private:
    SourceRef checkPassage(const SourceRef& source);
    std::optional<QString> relative(const QString& path) const;
    SourceRef::Check verdict(const SourceRef& source);
    std::optional<CitedFile> cited(const SourceRef& source, const SourceRef::Check& check);
    const std::optional<QStringList>& lines(const QString& relative);
    SourceRef::QuoteKind kind(const std::map<int, TextRange>& ranges, qsizetype firstLine,
                              const QString& path, const QStringList& lines);

    QString root_;
    QString canonicalRoot_;
    std::map<QString, FileRecord> records_;
    QHash<QString, std::optional<QStringList>> files_;
    std::unordered_map<SourceRef, SourceRef::Check> known_;
    QHash<QString, CommentMap> comments_;
    std::map<QString, CitableDocument> documents_;
    std::optional<QString> documentsFolder_;
};

} // namespace lumera
