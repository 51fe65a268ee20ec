/*
 * Words the counts as one phrase, leaving out kinds with a count of zero.
 */
#include "Library/Highlights/ForgetCounts.h"

#include <QStringList>

namespace lumera {

namespace {

void name(QStringList& parts, qsizetype count, const char* one, const char* many) {
    if (count == 1)
        parts.append(QStringLiteral("1 ") + QLatin1String(one));
    else if (count > 1)
        parts.append(QString::number(count) + u' ' + QLatin1String(many));
}

} // namespace

std::optional<QString> ForgetCounts::line() const {
    QStringList parts;
    name(parts, qsizetype(pages.size()), "page", "pages");
    name(parts, ideas, "highlight", "highlights");
    name(parts, notes, "note", "notes");
    if (parts.isEmpty()) return std::nullopt;
    // The last part is taken off to go behind the "and": 1 page, 0 highlights and 3 notes give "1
    // page and 3 notes", and a lone part is returned as it is.
    const QString last = parts.takeLast();
    if (parts.isEmpty()) return last;
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace lumera
