#pragma once

#include "project/ProjectPageFacts.h"
#include "style/Pressable.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QMenu;

namespace lumera {

class ProjectPageHost;
class ReaderButton;

// The sort menu's face: the current order's title and a chevron, in the quiet colour.
class PageSortButton : public Pressable {
    Q_OBJECT
public:
    explicit PageSortButton(QWidget* parent = nullptr);
    void setTitle(const QString& title);
    QString title() const { return words; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString words;
};

// The row of tools above the page's rows while none is chosen: add a document, make a
// folder, on a project's own page link a folder, and at the right the filter and the sort
// order. The filter text and the order live with the host; the tools only edit them.
class PageTools : public QWidget {
    Q_OBJECT
public:
    static constexpr int filterWidth = 136;
    static constexpr int filterFrame = 140;
    static constexpr int sortFrame = 124;
    static constexpr int toolHeight = 28;

    PageTools(const ProjectPageFacts& facts, ProjectPageHost& host, QWidget* parent = nullptr);

    void setFacts(const ProjectPageFacts& facts);
    // The filter and the order as the host has them now.
    void followOrder();

    ReaderButton* addButton() const { return add; }
    ReaderButton* newFolderButton() const { return newFolder; }
    ReaderButton* linkButton() const { return link; }
    QLineEdit* filterField() const { return filter; }
    PageSortButton* sortButton() const { return sort; }
    // The sort menu as it would open now; the caller owns it.
    QMenu* sortMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProjectPageFacts facts;
    QPointer<ProjectPageHost> host;
    ReaderButton* add;
    ReaderButton* newFolder;
    ReaderButton* link = nullptr;
    QLineEdit* filter;
    PageSortButton* sort;
};

} // namespace lumera
