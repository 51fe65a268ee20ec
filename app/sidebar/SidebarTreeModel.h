#pragma once

#include "sidebar/DocumentRow.h"
#include "sidebar/SidebarHost.h"
#include "sidebar/SidebarLine.h"

#include <QAbstractListModel>
#include <vector>

namespace lumera {

// The library tree of the sidebar as a Qt model: one line per row of the core sidebar
// tree, in display order, each with its depth. Whether a project is open or a folder folded
// lives in the host, so the model is a flat list and folding makes a new one. It reads the
// host and acts through it; it keeps only the lines it last made.
class SidebarTreeModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        IdRole,
        ProjectRole,
        DepthRole,
        OnRole,
        OpenRole,
        HoldsRole,
        CountRole,
        SymbolRole,
        ReadingRole,
    };

    explicit SidebarTreeModel(SidebarHost& host, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const SidebarLine& line(int row) const { return lines_.at(std::size_t(row)); }
    const std::vector<SidebarLine>& lines() const { return lines_; }
    // The library's summary of a document, as the list holds it now.
    const LibrarySummary* summaryOf(const QUuid& document) const;
    bool isOn(const SidebarLine& line) const;
    // The first line of a branch; -1 when the tree does not show it.
    int rowOf(SidebarLine::Kind kind, const QUuid& id) const;
    const Project* project(const QUuid& id) const;
    const ProjectFolder* folder(const SidebarLine& line) const;

    // A click on the line: a branch becomes the place, a document opens.
    void activate(int row);
    // The chevron: a project opens or closes, a folder folds or unfolds.
    void fold(int row);

    // Drag and drop: folder and document lines are dragged, project and folder lines take
    // the application's own rows and files; plain text is never taken.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // Makes the lines again from the host's lists.
    void rebuild();

private:
    void followPlace();

    SidebarHost& host_;
    std::vector<SidebarLine> lines_;
    SidebarHost::Place shownPlace_;
};

} // namespace lumera
