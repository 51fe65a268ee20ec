#pragma once

#include "sidebar/SidebarHost.h"
#include "sidebar/SidebarLine.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace lumera {

// The inline editor that stands in a project's or folder's line while the reader renames
// it in the tree. It edits the host's draft; Return, a loss of focus and the field going
// away keep the draft, Escape drops it. It ends only a rename of its own target, so the
// paths that end a rename one after another write it once.
class NameField : public QWidget {
    Q_OBJECT
public:
    NameField(SidebarHost& host, const SidebarHost::Renaming& target, const SidebarLine& line,
                 QWidget* parent = nullptr);

    const SidebarHost::Renaming& target() const { return target_; }
    QLineEdit* editor() const { return edit; }
    // Keeps the draft when the host still renames this field's target.
    void end(bool commit);
    // Ends nothing from now on: a field on its way out may still hold the focus while a new
    // one renames the same target.
    void retire();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<SidebarHost> host; // gone first when the window closes
    SidebarHost::Renaming target_;
    SidebarLine line;
    QLineEdit* edit;
};

} // namespace lumera
