#include "Import/DocxParts.h"

#include <QRegularExpression>
#include <array>

namespace lumera {

namespace DOCXImporter {

std::vector<const Style*> Styles::chain(const std::optional<QString>& id) const {
    std::vector<const Style*> styles;
    std::optional<QString> next = id;
    while (next && int(styles.size()) < chainLimit) {
        const auto found = byID.find(*next);
        if (found == byID.end()) break;
        styles.push_back(&found->second);
        next = found->second.basedOn;
    }
    return styles;
}

std::optional<int> Styles::headingLevel(const std::optional<QString>& id) const {
    static const QRegularExpression byName(QStringLiteral("^heading\\s*(\\d)$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    for (const Style* style : chain(id)) {
        if (style->name == u"title") return 1;
        if (const auto match = byName.match(style->name); match.hasMatch()) {
            const QString digit = match.captured(1);
            bool ascii = false;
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

bool Styles::isQuote(const std::optional<QString>& id) const {
    for (const Style* style : chain(id))
        if (style->name.contains(u"quote") || style->name == u"block text") return true;
    return false;
}

bool Styles::isCode(const std::optional<QString>& id) const {
    static const std::array<QString, 6> names{"code",     "source", "preformatted",
                                              "verbatim", "macro",  "plain text"};
    for (const Style* style : chain(id)) {
        for (const QString& name : names)
            if (style->name.contains(name)) return true;
        if (style->font && isMonospaced(*style->font)) return true;
    }
    return false;
}

} // namespace DOCXImporter

} // namespace lumera
