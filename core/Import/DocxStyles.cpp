/*
 * Turns a style id into its chain of styles, nearest first, and tells from that chain whether it
 * makes a heading, a quote or code. The queries at the end all go through resolved, which works
 * out the whole answer once per id and keeps it in memo_, so even these const calls write to
 * shared state. Chains hold pointers into byID, which must be filled before the first query: a
 * remembered answer is not worked out again.
 */
#include "Import/DocxParts.h"

#include <QRegularExpression>
#include <array>

namespace lumera {

namespace DOCXImporter {

namespace {

// The nearest style that decides wins, and within one style the name goes before the outline
// level. Names are expected in lower case: "heading 8" is clamped to 6 and "heading 0" to 1.
// Outline 0 gives 1 and outline 7 gives min(7, 5) + 1 = 6, while outline 9 decides nothing and the
// search goes on to the base style.
std::optional<int> headingLevelOf(const std::vector<const Style*>& chain) {
    static const QRegularExpression byName(QStringLiteral("^heading\\s*(\\d)$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    for (const Style* style : chain) {
        if (style->name == u"title") return 1;
        if (const auto match = byName.match(style->name); match.hasMatch()) {
            const QString digit = match.captured(1);
            bool ascii = false;
            // With Unicode properties on, \d also matches digits of other scripts. Such a name
            // ends the search without a level; the outline is not tried instead.
            const int level = digit.at(0).unicode() < 0x80 ? digit.toInt(&ascii) : 0;
            if (!ascii) return std::nullopt;
            return std::clamp(level, 1, 6);
        }
        // A negative outline level is malformed and counts as none.
        if (style->outline && *style->outline >= 0 && *style->outline < 9)
            return std::min(*style->outline, 5) + 1;
    }
    return std::nullopt;
}

bool isQuoteChain(const std::vector<const Style*>& chain) {
    for (const Style* style : chain)
        if (style->name.contains(u"quote") || style->name == u"block text") return true;
    return false;
}

bool isCodeChain(const std::vector<const Style*>& chain) {
    static const std::array<QString, 6> names{"code",     "source", "preformatted",
                                              "verbatim", "macro",  "plain text"};
    for (const Style* style : chain) {
        for (const QString& name : names)
            if (style->name.contains(name)) return true;
        // A monospaced face on a base style is enough, whatever the nearer styles are called.
        if (style->font && isMonospaced(*style->font)) return true;
    }
    return false;
}

} // namespace

const Styles::Resolved& Styles::resolved(const QString* id) const {
    const auto made = [&] {
        Resolved found;
        const QString* next = id;
        // The limit ends a cycle: with A based on B and B on A, the chain alternates between them
        // until it holds chainLimit styles. An id that byID lacks just ends the chain.
        while (next && int(found.chain.size()) < chainLimit) {
            const auto style = byID.find(*next);
            if (style == byID.end()) break;
            found.chain.push_back(&style->second);
            next = style->second.basedOn ? &*style->second.basedOn : nullptr;
        }
        found.heading = headingLevelOf(found.chain);
        found.quote = isQuoteChain(found.chain);
        found.code = isCodeChain(found.chain);
        return found;
    };
    if (!id) {
        if (!memo_.unstyled) memo_.unstyled = made();
        return *memo_.unstyled;
    }
    // Callers pass the one shared copy of each id they read: the same text is told by its
    // address before its characters are compared.
    for (const Memo::Recent& recent : memo_.recent)
        if (recent.resolved && recent.id.size() == id->size() &&
            (recent.id.constData() == id->constData() || recent.id == *id))
            return *recent.resolved;
    auto known = memo_.byID.find(*id);
    // Unknown ids are remembered too, with an empty chain. The recent slots keep the address of
    // the entry, so the map must not move its entries as it grows.
    if (known == memo_.byID.end()) known = memo_.byID.emplace(*id, made()).first;
    memo_.recent[1] = std::move(memo_.recent[0]);
    memo_.recent[0] = {*id, &known->second};
    return known->second;
}

namespace {

const QString* styleIdOf(const std::optional<QString>& id) {
    return id ? &*id : nullptr;
}

} // namespace

const std::vector<const Style*>& Styles::chain(const std::optional<QString>& id) const {
    return resolved(styleIdOf(id)).chain;
}

const std::vector<const Style*>& Styles::chain(const QString* id) const {
    return resolved(id).chain;
}

std::optional<int> Styles::headingLevel(const std::optional<QString>& id) const {
    return resolved(styleIdOf(id)).heading;
}

bool Styles::isQuote(const std::optional<QString>& id) const {
    return resolved(styleIdOf(id)).quote;
}

bool Styles::isCode(const std::optional<QString>& id) const {
    return resolved(styleIdOf(id)).code;
}

} // namespace DOCXImporter

} // namespace lumera
