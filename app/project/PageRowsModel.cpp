/*
 * Serves one immutable listing to the views, together with the filter, the choice and the edited
 * folder that are set from outside. Each setter compares first and signals only a real difference:
 * a reset when the row ids or their order change, dataChanged otherwise. data() works its answers
 * out from the listing at each call, so nothing but the id positions is cached.
 */
#include "project/PageRowsModel.h"

#include "project/LibrarySort.h"
#include "project/PageRowLabels.h"

#include <utility>

namespace lumera {

namespace L = PageRowLabels;

PageRowsModel::PageRowsModel(QObject* parent) : QAbstractListModel(parent) {}

void PageRowsModel::setClock(Clock clock, Calendar calendar) {
    clock_ = std::move(clock);
    calendar_ = std::move(calendar);
    rowsChanged(0, rowCount() - 1);
}

void PageRowsModel::setListing(ProjectListing listing, const QString& filter) {
    setListing(std::make_shared<const ProjectListing>(std::move(listing)), filter);
}

void PageRowsModel::setListing(std::shared_ptr<const ProjectListing> listing, const QString& filter) {
    // A null listing becomes an empty one, so listing_ can be read everywhere without a check.
    if (!listing) listing = std::make_shared<const ProjectListing>();
    std::vector<QUuid> ids = listing->rowIDs();
    const bool sameRows = ids == ids_;
    // The pointers are compared first, which spares the comparison of whole listings when the same
    // one is set again.
    if (sameRows && (listing == listing_ || *listing == *listing_) && filter == filter_) return;
    if (!sameRows) beginResetModel();
    listing_ = std::move(listing);
    filter_ = filter;
    ids_ = std::move(ids);
    // Positions belong to the old ids. They are dropped here, inside the reset if there is one,
    // and indexOf() builds them again when next asked.
    positions_.clear();
    positioned_ = false;
    if (!sameRows)
        endResetModel();
    else
        rowsChanged(0, rowCount() - 1);
}

void PageRowsModel::setChosen(const QSet<QUuid>& chosen) {
    if (chosen == chosen_) return;
    // From {A, B} to {B, C} this gives {A, C}: B stays chosen and needs no repaint.
    const QSet<QUuid> flipped = (chosen - chosen_) + (chosen_ - chosen);
    chosen_ = chosen;
    // Few rows flip on a click; a whole page flips on Ctrl+A, told at once.
    if (flipped.size() > 64) {
        rowsChanged(0, rowCount() - 1);
        return;
    }
    // Chosen ids that are not in the listing have position -1 and are passed over.
    for (const QUuid& id : flipped)
        if (const int at = indexOf(id); at >= 0) rowsChanged(at, at);
}

void PageRowsModel::setEdited(const std::optional<QUuid>& folder) {
    if (folder == edited_) return;
    const auto old = edited_;
    edited_ = folder;
    // edited_ is already the new value, so both the folder left and the folder entered read their
    // new state.
    for (const auto& id : {old, folder})
        if (id)
            if (const int at = indexOf(*id); at >= 0) rowsChanged(at, at);
}

const ProjectListing::Row* PageRowsModel::row(int index) const {
    if (index < 0 || index >= rowCount()) return nullptr;
    return &listing_->rows[std::size_t(index)];
}

int PageRowsModel::indexOf(const QUuid& id) const {
    if (!std::exchange(positioned_, true)) {
        positions_.reserve(qsizetype(ids_.size()));
        for (std::size_t at = 0; at < ids_.size(); ++at) positions_.insert(ids_[at], int(at));
    }
    return positions_.value(id, -1);
}

int PageRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(listing_->rows.size());
}

Qt::ItemFlags PageRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QVariant PageRowsModel::data(const QModelIndex& index, int role) const {
    const ProjectListing::Row* shown = row(index.row());
    if (!shown) return {};
    const LibrarySummary* document = shown->document();
    switch (role) {
    case Qt::DisplayRole: return shown->title();
    case Qt::AccessibleTextRole: return L::accessibleName(*shown);
    case IdRole: return shown->id();
    case IsFolderRole: return document == nullptr;
    case ChosenRole: return chosen_.contains(shown->id());
    case LeftRole: return L::left(*shown);
    case OpenedRole: return L::opened(*shown, clock_(), calendar_);
    case SymbolRole: return document ? L::symbol(*document) : QString();
    case PlaceRole: {
        const auto place = L::place(*shown, *listing_, filter_);
        return place ? QVariant(*place) : QVariant();
    }
    case ProgressRole:
        // The bounds hold the share inside the bar: 1.02 is given as 1.
        if (document && readingState(*document) == ReadingState::reading)
            return std::clamp(L::progress(*document), 0.0, 1.0);
        return {};
    case FinishedRole: return document && document->finishedAt.has_value();
    case NotesRole: return document ? document->notes : 0;
    case DotRole: return int(listing_->project.dot);
    // With no folder being renamed the optional is empty and equals no id, so the answer is false.
    case EditedRole: return !document && edited_ == shown->id();
    default: return {};
    }
}

void PageRowsModel::rowsChanged(int first, int last) {
    // An empty model asks for 0 to -1, which must not be signalled.
    if (last < first) return;
    emit dataChanged(index(first), index(last));
}

} // namespace lumera
