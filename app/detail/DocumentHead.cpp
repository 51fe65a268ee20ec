/*
 * Gathers what the top of an open document shows and builds the widgets for it. input() folds the
 * session, its source pane and the host's row into one FactsInput, and build() turns that into
 * labels, facts and changed claims under a single body widget. A change from the host runs build()
 * again, which replaces the whole body rather than updating it.
 */
#include "detail/DocumentHead.h"

#include "detail/DetailLabels.h"
#include "detail/ChangedClaims.h"
#include "detail/DocumentDetailHost.h"
#include "style/Labels.h"

#include <QPointer>
#include <QVBoxLayout>

namespace lumera {

namespace {

using DetailLabels::serif;
using DetailLabels::wrapped;

} // namespace

TextStyle DocumentHead::titleStyle() {
    TextStyle style = TextStyle::inFace(serif, 40, 46, 380);
    style.tracking = -0.016;
    return style;
}

TextStyle DocumentHead::questionStyle() { return TextStyle::inFace(serif, 17, 24, 400, true); }

FactsInput DocumentHead::input(const ReaderSession& session, const DocumentDetailHost* host) {
    const LibraryEntry& entry = session.item();
    const Document& document = entry.document;
    FactsInput input;
    const auto listed = host ? host->listed(document.id) : std::nullopt;
    const ReadingPlan& plan = session.plan();
    // The host's row wins; without a host, or when it has no row for this document, the entry
    // makes its own summary from the plan's word and token counts.
    input.summary = listed ? *listed
                           : entry.shownSummary({plan.wordCount(), int(plan.tokens.size())});
    input.sections = int(plan.sections.size());
    // Left unset for a document that was not generated, which is how build() knows to leave out
    // the question and the changed claims.
    if (document.generated) input.page = document;
    input.freshness = session.sourcePane().freshness();
    input.sourceState = session.sourcePane().sourceState();
    input.recordedSource = document.source;
    input.notes = input.summary.notes;
    return input;
}

bool DocumentHead::shows(ReaderSession::Field field) {
    using Field = ReaderSession::Field;
    return field == Field::item || field == Field::plan;
}

bool DocumentHead::shows(SourcePaneModel::Field field) {
    using Field = SourcePaneModel::Field;
    return field == Field::sourceState || field == Field::freshness;
}

bool DocumentHead::shows(SessionHighlights::Field field) {
    return field == SessionHighlights::Field::all;
}

DocumentHead::DocumentHead(ReaderSession& session, DocumentDetailHost* host, Notes notes,
                           QWidget* parent)
    : QWidget(parent), session(&session), host(host), notes(std::move(notes)) {
    setObjectName(QStringLiteral("DocumentHead"));
    // The layout must exist before build(), which adds the body through layout().
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    build();
    if (host) host->onDetailChange(this, [this] { build(); });
}

void DocumentHead::build() {
    // The session pointer clears itself when the session is destroyed; the old body then stays as
    // it was.
    if (!session) return;
    // Deleting the body deletes the facts and claims inside it, so both pointers are cleared here.
    // A pointer taken from facts() or changedClaims() does not outlast a rebuild.
    delete body;
    facts_ = nullptr;
    changed_ = nullptr;
    body = new QWidget(this);
    layout()->addWidget(body);
    FactsInput facts = input(*session, host);
    // The test is on the optional, not the number, so a given count of 0 still replaces the
    // library's count.
    if (notes.count) facts.notes = *notes.count;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = wrapped(new StyledLabel(&titleStyle, Palette::ink, body), 4);
    title->setObjectName(QStringLiteral("DocumentTitle"));
    title->setText(facts.summary.title);
    title->setAccessibleDescription(QStringLiteral("Heading"));
    column->addSpacing(4);
    column->addWidget(title);
    if (facts.page && facts.page->generated) {
        auto* question = wrapped(new StyledLabel(&questionStyle, Palette::muted, body), 200);
        question->setObjectName(QStringLiteral("DocumentQuestion"));
        question->setText(facts.page->generated->question);
        column->addSpacing(8);
        column->addWidget(question);
    }

    facts_ = new DocumentFacts(facts, host, notes.go, body);
    column->addSpacing(8);
    column->addWidget(facts_);

    if (facts.page && facts.freshness && !facts.freshness->flagged().isEmpty()) {
        changed_ = new ChangedClaims(*facts.page, *facts.freshness, true, body);
        // The session shows the claim beside the page; the source pane follows it.
        QPointer<ReaderSession> shown = session;
        connect(changed_, &ChangedClaims::claimChosen, this, [shown](const Claim& claim) {
            if (shown) shown->sourcePane().showClaim(claim);
        });
        column->addSpacing(16);
        column->addWidget(changed_);
    }
    // On a rebuild the head may already be on screen, and a child added to a visible widget starts
    // hidden.
    body->show();
}

} // namespace lumera
