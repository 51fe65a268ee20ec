#pragma once

#include "project/PageNameField.h"
#include "project/ProjectListing.h"
#include "project/ProjectPageFacts.h"

#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace lumera {

class DropVeil;
class EmptyPage;
class PageContinue;
class PageHead;
class PageTools;
class ProjectPageColumn;
class ProjectPageHost;

// The page of one project, or of one folder inside it, in the hub's main column: the head,
// the offer to continue reading, the tools or the bar of the chosen rows, and the rows, or
// the empty page, in one scrolling column. Files, links and dragged rows dropped anywhere
// on it land in its project or folder, with the veil naming where while a drag is over it.
// The hub makes a fresh page for each project or folder it shows.
class ProjectPageView : public QScrollArea {
    Q_OBJECT
public:
    // The column's measures.
    static constexpr int widest = 780;
    static constexpr int leading = 58;
    static constexpr int trailing = 32;
    static constexpr int top = 28;
    static constexpr int bottom = 48;
    static constexpr int continueAbove = 20;
    static constexpr int slotAbove = 24;
    static constexpr int slotHeight = 38;
    static constexpr int rowsAbove = 16;
    static constexpr int emptyAbove = 44;

    ProjectPageView(ProjectPageHost& host, const QUuid& project, const std::optional<QUuid>& folder,
                QWidget* parent = nullptr);
    ~ProjectPageView() override;

    // The page as the window shows it: with its rows, which take files and rows dropped on a
    // folder row into that folder, and the bar of the chosen rows.
    static ProjectPageView* whole(ProjectPageHost& host, const QUuid& project,
                                  const std::optional<QUuid>& folder, QWidget* parent = nullptr);

    // The rows of the page, laid out under the bar slot at their own height for the
    // column's width, reaching `bleed` points beyond it on each side for their own fill; the
    // page owns them from now on. `titleRect` gives where a folder's title stands in the
    // rows, for the name field of a folder renamed on the page.
    using TitleRect = std::function<QRect(const QUuid& folder)>;
    void setRowsView(QWidget* rows, TitleRect titleRect = {}, int bleed = 0);
    // The bar of the chosen rows, shown in the slot in place of the tools while any row is
    // chosen; the page owns it from now on.
    void setChoiceBar(QWidget* bar);

    const std::optional<ProjectPageFacts>& facts() const { return shown; }
    QUuid projectID() const { return project; }
    const std::optional<QUuid>& folderID() const { return folder; }
    PageHead* head() const;
    PageNameField* folderNameField() const { return folderField; }
    PageContinue* continueCard() const;
    PageTools* tools() const;
    EmptyPage* emptyPage() const;
    QWidget* rowsView() const { return rows; }
    QWidget* choiceBar() const { return bar; }
    DropVeil* veil() const { return dropVeil; }
    bool dropTargeted() const { return targeted; }

    // Reads the projects and the library again.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void followChoice(bool animate);
    void followFolderRename();
    void setTargeted(bool on);

    QPointer<ProjectPageHost> host;
    QUuid project;
    std::optional<QUuid> folder;
    std::optional<ProjectPageFacts> shown;
    std::shared_ptr<const ProjectListing> factsListing; // the listing `shown` was made from
    ProjectPageColumn* column;
    QPointer<QWidget> rows;
    QPointer<QWidget> bar;
    TitleRect titleOf;
    QPointer<PageNameField> folderField;
    DropVeil* dropVeil;
    bool targeted = false;
    bool choosing = false;
};

} // namespace lumera
