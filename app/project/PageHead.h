#pragma once

#include "project/ProjectPageFacts.h"
#include "project/PageNameField.h"
#include "project/ProjectPageHost.h"
#include "style/Pressable.h"
#include "style/TextStyle.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace lumera {

class LinkedFolderRow;
class StyledLabel;

// One step of the trail back up: the project's or a folder's name in small capitals.
class PageCrumb : public Pressable {
    Q_OBJECT
public:
    PageCrumb(const QString& name, QWidget* parent = nullptr);
    QString name() const { return text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text;
};

// The page's title: the folder's or project's name in the page's serif, at most three
// lines, washed under the pointer; a double click starts renaming it on the page.
class PageTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr int bleed = 8;

    explicit PageTitle(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    bool hovered() const { return over; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    StyledLabel* label;
    bool over = false;
    double wash = 0;
};

// The top of the project page: on a folder's page the trail back to the project and the
// folders above; the title, or the name field while the page renames it; the count line;
// and on a project's own page the row of its linked folders. Laid out `PageTitle::bleed`
// points wider than the column on each side, so the title's wash reaches beyond the text.
class PageHead : public QWidget {
    Q_OBJECT
public:
    PageHead(const ProjectPageFacts& facts, ProjectPageHost& host, QWidget* parent = nullptr);

    void setFacts(const ProjectPageFacts& facts);
    // Shows the name field while the host renames this page's target on the page.
    void followRenaming();

    // The page's title style: 34 on 40 at the default interface size.
    static TextStyle titleStyle();
    ProjectPageHost::Renaming renameTarget() const;

    std::vector<PageCrumb*> crumbs() const;
    PageTitle* title() const { return titleView; }
    PageNameField* nameField() const { return field; }
    StyledLabel* countLine() const { return count; }
    LinkedFolderRow* linkedFolders() const { return onThisComputer; }

private:
    void build();
    QWidget* inset(QWidget* widget, int above, int side);

    ProjectPageFacts facts;
    QPointer<ProjectPageHost> host;
    QVBoxLayout* column;
    QWidget* trail = nullptr;
    PageTitle* titleView = nullptr;
    QPointer<PageNameField> field;
    QWidget* fieldHolder = nullptr;
    StyledLabel* count = nullptr;
    LinkedFolderRow* onThisComputer = nullptr;
};

} // namespace lumera
