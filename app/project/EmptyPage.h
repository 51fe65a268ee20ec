#pragma once

#include "project/ProjectPageFacts.h"
#include "style/TextStyle.h"

#include <QWidget>

namespace lumera {

class ProjectPageHost;
class ReaderButton;
class StyledLabel;

// What the page shows in place of its rows while the project or folder holds nothing: a
// title, one line of help, and the buttons that fill it.
class EmptyPage : public QWidget {
    Q_OBJECT
public:
    EmptyPage(const ProjectPageFacts& facts, ProjectPageHost& host, QWidget* parent = nullptr);

    // "Nothing here yet" on a project's page, "Empty folder" on a folder's.
    static QString title(bool folder);
    // On a project's page the help names the shortcut that reads a selection anywhere.
    static QString help(bool folder, const QString& shortcut);
    static TextStyle titleStyle();

    StyledLabel* titleLabel() const { return heading; }
    StyledLabel* helpLabel() const { return line; }
    ReaderButton* addButton() const { return add; }
    ReaderButton* newFolderButton() const { return newFolder; }
    ReaderButton* linkButton() const { return link; }

private:
    StyledLabel* heading;
    StyledLabel* line;
    ReaderButton* add;
    ReaderButton* newFolder;
    ReaderButton* link = nullptr;
};

} // namespace lumera
