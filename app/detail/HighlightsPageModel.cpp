/*
 * Turns highlights into list rows shifted down by one, because row 0 is the page's head. A changed
 * list replaces the old one and drops the cached origin lines and day words, which data() then
 * fills again as rows are asked for. The forget question is held by highlight id and not by row,
 * so its row is looked up whenever it moves. The static functions build their words from their
 * arguments alone and need no model.
 */
#include "detail/HighlightsPageModel.h"

#include "Model/ReadState.h"

#include <QDateTime>
#include <QTimeZone>

namespace lumera {

namespace {
const QString dot = QStringLiteral(" \u00B7 ");
} // namespace

HighlightsModel::HighlightsModel(QObject* parent)
    : QAbstractListModel(parent), now(Date::fromQDateTime(QDateTime::currentDateTimeUtc())),
      calendar(Calendar::current()) {}

void HighlightsModel::setHighlights(const std::vector<Highlight>& highlights) {
    // An equal list sends no reset to the views and keeps both caches; `now` then stays at the
    // time of the last real change.
    if (highlights == shown) return;
    beginResetModel();
    shown = highlights;
    // One empty slot per highlight, so origins[i] belongs to shown[i]; data() indexes it without a
    // range check. The day words were written relative to the old `now`, so they go as well.
    origins.assign(shown.size(), std::nullopt);
    days.clear();
    now = Date::fromQDateTime(QDateTime::currentDateTimeUtc());
    endResetModel();
}

const Highlight* HighlightsModel::highlight(const QModelIndex& index) const {
    // Row 3 is shown[2]; the head gives -1 and so no highlight. The pointer leads into `shown` and
    // holds until the list is next replaced.
    const int row = index.row() - 1;
    if (!index.isValid() || row < 0 || row >= int(shown.size())) return nullptr;
    return &shown[std::size_t(row)];
}

QModelIndex HighlightsModel::indexOf(const QUuid& id) const {
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i].id == id) return index(int(i) + 1);
    return {};
}

void HighlightsModel::setForgetting(const std::optional<QUuid>& id) {
    if (id == asking) return;
    // Looked up before `asking` is overwritten, since the old id is lost after that. Replacing the
    // list leaves `asking` alone, so the id may have no row left: that index is then invalid, and
    // confirmationMoved still carries it.
    const QModelIndex from = asking ? indexOf(*asking) : QModelIndex();
    asking = id;
    const QModelIndex to = asking ? indexOf(*asking) : QModelIndex();
    for (const QModelIndex& changed : {from, to})
        if (changed.isValid()) emit dataChanged(changed, changed, {ConfirmingRole});
    emit confirmationMoved(from, to);
}

int HighlightsModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent has no rows. Without highlights one row remains, the
    // head with its empty state.
    return parent.isValid() ? 0 : int(shown.size()) + 1;
}

// A removed document's row stays enabled: it opens nothing but can still be forgotten.
Qt::ItemFlags HighlightsModel::flags(const QModelIndex&) const { return Qt::ItemIsEnabled; }

QVariant HighlightsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Highlight* kept = highlight(index);
    // Answered before head and highlight rows part ways, because both must answer it.
    if (role == HeadRole) return kept == nullptr;
    if (!kept) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return shown.empty() ? QStringLiteral("Highlights. No highlights yet")
                                 : QStringLiteral("Highlights, ") + countLabel(shown.size());
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return accessibleLabel(*kept);
    case Qt::AccessibleDescriptionRole: return hint(*kept);
    case ConfirmingRole: return asking == kept->id;
    case OpenableRole: return kept->documentInLibrary;
    case WhyRole: return kept->why ? QVariant(*kept->why) : QVariant();
    case WordsRole: return kept->text;
    case SentenceRole: {
        const auto sentence = shownSentence(*kept);
        return sentence ? QVariant(*sentence) : QVariant();
    }
    case OriginRole: {
        auto& origin = origins[std::size_t(index.row() - 1)];
        if (!origin) {
            // Formatting a date is slow and many highlights share a day: once per day.
            const QTimeZone zone(calendar.timeZone);
            // The day is counted in the calendar's zone, not in UTC: at two hours ahead, 23:30 UTC
            // and 00:30 UTC the next day are 01:30 and 02:30 of the same day and share one entry.
            // A zone Qt can't use falls back to the system's.
            const qint64 day = kept->highlightedAt.toQDateTime()
                                   .toTimeZone(zone.isValid() ? zone : QTimeZone::systemTimeZone())
                                   .date()
                                   .toJulianDay();
            auto words = days.find(day);
            if (words == days.end())
                words = days.insert(day, ReadState::shortDate(kept->highlightedAt, now, calendar));
            origin = originLine(*kept, *words);
        }
        return *origin;
    }
    default: return {};
    }
}

QString HighlightsModel::countLabel(std::size_t count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" highlight") : QStringLiteral(" highlights"));
}

std::optional<QString> HighlightsModel::shownSentence(const Highlight& highlight) {
    if (highlight.why || !highlight.sentence) return std::nullopt;
    // Both sides go through the same comparable form, so a sentence that merely repeats the words
    // is dropped; what is returned is the sentence as it was stored.
    if (Highlight::comparable(*highlight.sentence) == Highlight::comparable(highlight.text))
        return std::nullopt;
    return highlight.sentence;
}

QString HighlightsModel::originLine(const Highlight& highlight, const Date& now,
                                    const Calendar& calendar) {
    return originLine(highlight, ReadState::shortDate(highlight.highlightedAt, now, calendar));
}

QString HighlightsModel::originLine(const Highlight& highlight, const QString& day) {
    QString line = highlight.sourceLine() + dot + day;
    if (highlight.sourceURL) {
        // The fully encoded host is plain ASCII, so "bücher.example" reads
        // "xn--bcher-kva.example". A URL without a host, such as a local file's, adds neither dot
        // nor host.
        const QString host = highlight.sourceURL->host(QUrl::FullyEncoded);
        if (!host.isEmpty()) line += dot + host;
    }
    return line;
}

QString HighlightsModel::accessibleLabel(const Highlight& highlight) {
    QStringList parts;
    if (highlight.why) parts << *highlight.why;
    parts << highlight.text << highlight.sourceLine();
    return parts.join(QStringLiteral(". "));
}

QString HighlightsModel::hint(const Highlight& highlight) {
    return highlight.documentInLibrary ? QStringLiteral("Opens it in the reader")
                                       : QStringLiteral("Its document was removed");
}

} // namespace lumera
