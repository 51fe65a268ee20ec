/*
 * Builds the widgets of one message from what NoteLook::messageParts lets show under the fold. The
 * constructor installs the column, computes the parts once and takes one of two roads by who wrote
 * the message; both fetch the column back through layout(), so it must be installed first. The
 * callbacks given to citations and figures reach the model through a QPointer and do nothing once
 * it is gone. The spoken text comes from the message itself, not from the parts.
 */
#include "margin/MarginMessage.h"

#include "figures/CitedText.h"
#include "figures/NoteFigure.h"
#include "margin/MarginEditCard.h"
#include "margin/MarginModel.h"
#include "margin/MarginStyles.h"
#include "margin/MarginThreads.h"
#include "style/Labels.h"

#include <QPointer>
#include <QVBoxLayout>

namespace lumera {

namespace {


StyledLabel* wrapped(StyledLabel::StyleMaker style, Palette::Member color, const QString& text,
                     std::optional<int> cap) {
    auto* label = new StyledLabel(std::move(style), color);
    label->setText(text);
    // Three cases: a cap of 1 skips the wrap call, a cap of 3 wraps with 3, and no cap wraps with
    // unlimited.
    if (cap == 1) return label;
    MarginStyles::wrap(label, cap.value_or(MarginStyles::unlimited));
    return label;
}

// The margin's half of the cited text: hovering and opening citations.
CitedTextMargin citedMargin(MarginModel& margin) {
    QPointer<MarginModel> model(&margin);
    CitedTextMargin calls;
    // The cited text and the model each have their own CitationHover type, so these calls convert
    // field by field in both directions.
    calls.hovered = [model]() -> std::optional<CitationHover> {
        if (!model || !model->citeHover()) return std::nullopt;
        return CitationHover{model->citeHover()->at, model->citeHover()->citation};
    };
    calls.hover = [model](const std::optional<CitationHover>& hover) {
        if (!model) return;
        if (hover)
            model->setCiteHover(MarginModel::CitationHover{hover->at, hover->citation});
        else
            model->setCiteHover(std::nullopt);
    };
    calls.open = [model](const MarginThread::Citation& citation) {
        if (model) model->openCitation(citation);
    };
    return calls;
}

} // namespace

MarginMessage::MarginMessage(MarginModel& margin, const MarginThread& thread,
                                   const Message& message, NoteFold fold, QWidget* parent)
    : QWidget(parent), messageID(message.id) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto parts = NoteLook::messageParts(message, thread.kind, fold);
    if (message.who == Message::Who::you)
        addReader(message, parts);
    else
        addClaude(margin, thread, message, fold, parts);
    setAccessibleName(spoken(message, thread.kind));
}

QString MarginMessage::spoken(const Message& message, MarginThread::Kind kind) {
    if (message.who == Message::Who::you) return QStringLiteral("You: ") + message.text;
    QStringList said;
    // The fold plays no part: sentences cut by the line cap are still read. Sentences " One. " and
    // "Two." with a figure titled Tides give "Claude: One. Two. Figure: Tides".
    for (const auto& sentence : message.sentences) said << sentence.text.trimmed();
    if (message.notFound) said << NoteLook::notFoundText(kind);
    for (const auto& figure : message.figures) said << QStringLiteral("Figure: ") + figure.title;
    return QStringLiteral("Claude: ") + said.join(' ');
}

void MarginMessage::addReader(const Message& message, const NoteLook::MessageParts& parts) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->setContentsMargins(0, youPadding, 0, youPadding);
    column->addWidget(wrapped(&TextStyle::bodyLoose, Palette::ink, message.text, parts.lineCap));
}

void MarginMessage::addClaude(MarginModel& margin, const MarginThread& thread,
                                 const Message& message, NoteFold fold,
                                 const NoteLook::MessageParts& parts) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // Looked up once, while building, and passed to the cited text and the figures alike.
    const bool fresh = margin.ledger().fresh().contains(message.id);
    if (parts.cited) {
        column->addWidget(new CitedText(message.sentences, fresh, parts.lineCap, citedMargin(margin)));
        column->addSpacing(partGap);
    }
    if (parts.unsaid) {
        // parts.unsaid vouches for this dereference, as parts.edit does for the edit below:
        // messageParts must set them only when the message has the value.
        column->addWidget(wrapped(&MarginStyles::serif15, MarginStyles::accent, *message.unsaid,
                                  std::nullopt));
        column->addSpacing(partGap);
    }
    if (parts.edit) column->addWidget(new MarginEditCard(*message.edit, thread.id, fold, margin));
    if (parts.notFound) {
        column->addWidget(wrapped(&MarginStyles::serif16, MarginStyles::accent, *parts.notFound,
                                  std::nullopt));
        column->addSpacing(partGap);
    }
    const bool staged = margin.focus().is<MarginFocus::Larger>();
    QPointer<MarginModel> model(&margin);
    // parts.figures counts from the start of the list and must not exceed message.figures.size(),
    // as the index is not checked.
    for (int i = 0; i < parts.figures; ++i) {
        auto cite = [model](const QStringList& ids) {
            if (model) model->setFigureCite(std::vector<QString>(ids.begin(), ids.end()));
        };
        column->addWidget(new NoteFigure(message.figures[size_t(i)], fresh, parts.figureShows,
                                              parts.figureTitleOnly, staged, cite));
        column->addSpacing(figureGap);
    }
    if (parts.moreFigures) {
        // The cap of 1 keeps this line unwrapped, and what follows stands 4 below it instead of 8.
        column->addWidget(wrapped(&TextStyle::action, MarginStyles::muted, *parts.moreFigures, 1));
        column->addSpacing(moreGap);
    }
    if (parts.dropped) {
        column->addWidget(wrapped(&TextStyle::small, MarginStyles::muted, *parts.dropped, std::nullopt));
        column->addSpacing(partGap);
    }
}

} // namespace lumera
