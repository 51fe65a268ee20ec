#pragma once

#include "Library/Highlights/BlockProposal.h"
#include "Model/BlockEdit.h"
#include "Model/Clock.h"
#include "Model/Document.h"
#include "Platform/CancelToken.h"
#include "Quiz/HTTPSession.h"
#include "Quiz/ModelConnection.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"

#include <QString>
#include <QUuid>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// Shows Claude the blocks a reader's request concerns, as Markdown, and turns each usable
// edit of its reply into a pending proposal, the record the margin thread stores; the rest
// leave one short reason each.
struct EditWriter {
    static constexpr int maxBlocks = 40;
    static constexpr int around = 2;
    static constexpr int maxNewBlocks = 12;
    static constexpr qsizetype reasonCharacters = 20;
    static constexpr int maxTokens = 8000;
    // The most of a reply that is read: each block given changed once and something put in
    // after it, and the Markdown of one change many times what 8,000 tokens hold.
    static constexpr std::size_t maxReplyEdits = 2 * maxBlocks;
    static constexpr qsizetype maxReplyMarkdown = 100'000;

    struct Reply {
        struct Edit {
            QString block;
            QString action;
            QString markdown;
        };
        QString why;
        std::vector<Edit> edits;
    };

    struct Written {
        std::vector<BlockProposal> proposals;
        QString why;
        std::vector<QString> dropped;
        friend bool operator==(const Written&, const Written&) = default;
    };

    struct Blocks {
        std::vector<Block> targets;
        std::vector<Block> context;
    };

    EditWriter(ModelConnection connection, QString model,
               std::shared_ptr<const HTTPSession> session);

    ModelConnection connection;
    QString model;
    std::shared_ptr<const HTTPSession> session;
    double backoff = 1.0;
    Clock now = systemClock();

    static Blocks blocks(const std::optional<WordRange>& words,
                         const ReadingPlan::Section* section, const ReadingPlan& plan);

    // Blocks its worker thread; the provider's errors pass unchanged.
    Written edits(const QString& asked, const std::vector<Block>& targets,
                  const std::vector<Block>& context, const Document& document,
                  const CancelToken& cancel = CancelToken()) const;
    Written edits(ModelProvider& provider, const QString& asked, const std::vector<Block>& targets,
                  const std::vector<Block>& context, const Document& document,
                  const CancelToken& cancel = CancelToken()) const;

    ClaudeClientRequest request(const QString& asked, const std::vector<Block>& targets,
                                const std::vector<Block>& context, const QString& title) const;
    static QString system();
    static const Json& schema();
    static Written checked(const Reply& reply, const QString& asked,
                           const std::vector<Block>& targets, const Document& document, Date at);
};

template <> struct JsonCodec<EditWriter::Reply::Edit> {
    static EditWriter::Reply::Edit decode(const Json& value);
};
template <> struct JsonCodec<EditWriter::Reply> {
    static EditWriter::Reply decode(const Json& value);
};

} // namespace lumera
