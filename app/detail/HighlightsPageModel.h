#pragma once

#include "Library/Highlights/Highlight.h"
#include "Platform/Calendar.h"

#include <QAbstractListModel>
#include <QHash>
#include <optional>
#include <vector>

namespace lumera {

// The highlights page as a list: row 0 is the page's head (its title with the count, or the
// empty state), then one row per highlight in the order given, newest first. It also keeps
// the page's one piece of view state: the highlight whose forget question shows.
class HighlightsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        HeadRole = Qt::UserRole + 1, // true on the head row
        ConfirmingRole,              // true on the row whose forget question shows
        OpenableRole,                // its document is still in the library
        WhyRole,
        WordsRole,
        SentenceRole, // only when it says more than the words
        OriginRole,
    };

    explicit HighlightsModel(QObject* parent = nullptr);

    // Resets only when the list differs from the shown one.
    void setHighlights(const std::vector<Highlight>& highlights);
    const std::vector<Highlight>& highlights() const { return shown; }
    // The highlight of a row; none for the head and rows past the end.
    const Highlight* highlight(const QModelIndex& index) const;
    QModelIndex indexOf(const QUuid& highlight) const;

    const std::optional<QUuid>& forgetting() const { return asking; }
    // Moves the forget question to that highlight, or takes it away with none.
    void setForgetting(const std::optional<QUuid>& highlight);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // "1 highlight", "2 highlights".
    static QString countLabel(std::size_t count);
    // The sentence when it says more than the words, beyond case and white space; never
    // beside a why note.
    static std::optional<QString> shownSentence(const Highlight& highlight);
    // Document · kind · day, then the site's host when the text came from one.
    static QString originLine(const Highlight& highlight, const Date& now, const Calendar& calendar);
    // The same, with the date words given.
    static QString originLine(const Highlight& highlight, const QString& day);
    // What a screen reader says of a row, and its hint.
    static QString accessibleLabel(const Highlight& highlight);
    static QString hint(const Highlight& highlight);

signals:
    // The row whose forget question came or went, so the view can make room.
    void confirmationMoved(const QModelIndex& from, const QModelIndex& to);

private:
    std::vector<Highlight> shown;
    mutable std::vector<std::optional<QString>> origins; // worked out on first ask
    mutable QHash<qint64, QString> days;                 // the date words of each day shown
    std::optional<QUuid> asking;
    Date now;
    Calendar calendar;
};

} // namespace lumera
