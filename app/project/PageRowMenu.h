#pragma once

#include "project/ProjectListing.h"

class QMenu;

namespace lumera {

class ProjectPageHost;

// The menu of one row of the project page, as its context menu and its More button show it.
// Deleting never happens here: the row becomes the only chosen one and the choice bar asks.
struct PageRowMenu {
    ProjectListing::Row row;
    const ProjectListing& listing;
    ProjectPageHost& host;

    void fill(QMenu& menu) const;
    // Chooses the row alone, then asks the choice bar's question.
    static void askToDelete(ProjectPageHost& host, const QUuid& row);

private:
    void fillDocument(QMenu& menu, const LibrarySummary& document) const;
    void fillFolder(QMenu& menu, const ProjectFolder& folder) const;
};

} // namespace lumera
