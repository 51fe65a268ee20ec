#pragma once

#include "Library/Projects/Project.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QHBoxLayout;

namespace lumera {

class LinkedFolder;
class ProjectPageHost;
class ReaderButton;

// The row "On this computer" with one chip per folder linked to the project, in the
// project's stored order. Made again with the project: chips whose source is still linked
// keep their place and their answer to the missing check.
class LinkedFolderRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 20;

    LinkedFolderRow(const Project& project, ProjectPageHost& host, QWidget* parent = nullptr);

    void setProject(const Project& project);
    std::vector<LinkedFolder*> chips() const;

    // The button that asks for a folder and links it to the project.
    static ReaderButton* linkButton(const QUuid& project, ProjectPageHost& host,
                                    QWidget* parent = nullptr);

private:
    QPointer<ProjectPageHost> host;
    QHBoxLayout* row;
    std::vector<QPointer<LinkedFolder>> shown;
};

} // namespace lumera
