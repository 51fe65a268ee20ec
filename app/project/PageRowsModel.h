#pragma once

#include "Model/Clock.h"
#include "Platform/Calendar.h"
#include "project/ProjectListing.h"

#include <QAbstractListModel>
#include <QSet>
#include <memory>

namespace lumera {

// The rows of the project page as a list model: one item per listing row, folders first,
// with what its cells show and whether it is chosen. The view draws them with
// PageRowDelegate; the model never decides the choice, it only mirrors it.
class PageRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IsFolderRole,
        ChosenRole,
        LeftRole,     // "3 documents", "12 min left", "Finished"
        OpenedRole,   // "Today", "3 days ago", or empty
        SymbolRole,   // a document's symbol; empty for a folder
        PlaceRole,    // while filtering, where a document filed elsewhere lies
        ProgressRole, // the share read, while reading; none otherwise
        FinishedRole,
        NotesRole,
        DotRole,      // the project's colour index, for a folder's mark
        EditedRole,   // a folder renamed inline right now
    };

    explicit PageRowsModel(QObject* parent = nullptr);

    void setClock(Clock clock, Calendar calendar);
    // Takes a new listing; rows keep their items when only their content changed.
    void setListing(std::shared_ptr<const ProjectListing> listing, const QString& filter);
    void setListing(ProjectListing listing, const QString& filter);
    void setChosen(const QSet<QUuid>& chosen);
    void setEdited(const std::optional<QUuid>& folder);

    const ProjectListing& listing() const { return *listing_; }
    const QSet<QUuid>& chosen() const { return chosen_; }
    const std::vector<QUuid>& ids() const { return ids_; }
    const ProjectListing::Row* row(int index) const;
    int indexOf(const QUuid& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void rowsChanged(int first, int last);

    std::shared_ptr<const ProjectListing> listing_ = std::make_shared<const ProjectListing>();
    QString filter_;
    std::vector<QUuid> ids_;
    // Made at the first look-up after a listing: a first page of 100,000 rows needs none.
    mutable QHash<QUuid, int> positions_;
    mutable bool positioned_ = false;
    QSet<QUuid> chosen_;
    std::optional<QUuid> edited_;
    Clock clock_ = systemClock();
    Calendar calendar_ = Calendar::current();
};

} // namespace lumera
