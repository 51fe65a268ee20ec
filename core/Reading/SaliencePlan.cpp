/*
 * Builds salience records from a reading plan and checks whether a record still belongs to one.
 * Each record made here carries a hash of the plan's sentences, which fits() later recomputes and
 * compares. Takeaways are filtered against the plan's sentence ids before they are stored.
 */
#include "Model/Salience.h"

#include "Model/Graphemes.h"
#include "Reading/ReadingPlan.h"

#include <QCryptographicHash>

// The parts of a salience record that are made from or checked against a reading plan; the
// plan sits above the model, so they live beside it.
namespace lumera {

QString Salience::contentHashOf(const ReadingPlan& plan) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (std::size_t i = 0; i < plan.sentences.size(); ++i) {
        // The separator makes sentence boundaries count: "ab", "c" and "a", "bc" hash differently.
        if (i > 0) hash.addData(QByteArrayView("\n"));
        hash.addData(plan.text(plan.sentences[i]).toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

Salience Salience::empty(const ReadingPlan& plan, const QString& model) {
    return {std::nullopt, std::nullopt, std::nullopt, model, contentHashOf(plan)};
}

namespace {

// The sentences a takeaway may rest on: those outside headings, and of those only the
// ones the model was shown.
std::set<QString> allowedEvidence(const ReadingPlan& plan,
                                  const std::optional<std::set<QString>>& sent) {
    std::set<QString> allowed;
    for (const auto& sentence : plan.sentences) {
        const auto& blocks = plan.document.blocks;
        const bool inHeading = sentence.block >= 0 && std::size_t(sentence.block) < blocks.size() &&
                               blocks[std::size_t(sentence.block)].isHeading();
        // An absent sent sets no limit, while a present but empty set allows no sentence at all.
        if (inHeading || (sent && !sent->count(sentence.id()))) continue;
        allowed.insert(sentence.id());
    }
    return allowed;
}

} // namespace

// Unfit takeaways are dropped whole, never shortened or repaired, and the rest keep their given
// order.
Salience Salience::summary(const std::optional<QString>& gist,
                           const std::vector<Takeaway>& takeaways, const ReadingPlan& plan,
                           const QString& model, const std::optional<std::set<QString>>& sent) {
    const std::set<QString> allowed = allowedEvidence(plan, sent);
    std::vector<Takeaway> kept;
    for (const auto& takeaway : takeaways) {
        // Counts the kept takeaways, so rejected ones do not use up the limit.
        if (kept.size() == std::size_t(maxTakeaways)) break;
        const QString text = takeaway.text.trimmed();
        if (text.isEmpty() || text.contains(u'\n') || !allowed.count(takeaway.evidence)) continue;
        // Measured in graphemes after trimming, so a letter with a combining accent counts once.
        if (Graphemes::count(text) > maxTakeawayText) continue;
        kept.push_back({text, takeaway.evidence});
    }
    return {checkedGist(gist), kept, std::nullopt, model, contentHashOf(plan)};
}

std::optional<QString> Salience::key(const auto& section, const ReadingPlan& plan) {
    const int first = section.sentences.lower;
    if (first < 0 || std::size_t(first) >= plan.sentences.size()) return std::nullopt;
    return plan.sentences[std::size_t(first)].id();
}
// The template's body is in this source file, so this instantiation lets other files link to it; a
// further section type would need its own.
template std::optional<QString> Salience::key(const ReadingPlan::Section&, const ReadingPlan&);

// Hashes all the sentences again on each call, so the cost grows with the text.
bool Salience::fits(const ReadingPlan& plan) const {
    return contentHash == contentHashOf(plan);
}

} // namespace lumera
