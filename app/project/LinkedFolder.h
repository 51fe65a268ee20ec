#pragma once

#include "Library/Projects/Project.h"
#include "style/Pressable.h"

#include <QPointer>

class QMenu;

namespace lumera {

class ProjectPageHost;

// One folder on this computer linked to the project, as a chip that opens its menu: show
// it in the file manager, or locate it when it is missing, and unlink it. Whether anything
// still stands at the folder's path is asked off the main thread when the chip is made;
// until the answer comes the chip looks present.
class LinkedFolder : public Pressable {
    Q_OBJECT
public:
    LinkedFolder(const ProjectSource& source, const FolderSource& folder, ProjectPageHost& host,
                 QWidget* parent = nullptr);

    const ProjectSource& source() const { return source_; }
    bool missing() const { return missing_; }
    // The last component of the path, a trailing slash ignored.
    static QString displayName(const QString& path);
    // The path with the home folder written as "~".
    static QString shownPath(const QString& path, const QString& home);
    // "1 file. Claude can …" / "1,234 files. …", or the missing words.
    static QString help(qint64 files, bool missing);
    // The menu as it would open now; the caller owns it.
    QMenu* menu();
    // Asks again whether the folder stands at its path; `checked` is emitted with the answer.
    void check();

    QSize sizeHint() const override;

signals:
    void checked(bool missing);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void setMissing(bool missing);
    void pop();

    ProjectSource source_;
    FolderSource folder;
    QPointer<ProjectPageHost> host;
    bool missing_ = false;
};

} // namespace lumera
