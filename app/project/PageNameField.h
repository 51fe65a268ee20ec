#pragma once

#include "project/ProjectPageHost.h"
#include "style/TextStyle.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace lumera {

// The inline editor of a name on the project page: it stands in the page's title, or in a
// folder row's name, while the hub renames that project or folder on the page. It edits the
// host's draft; Return, a loss of focus and the field going away keep the draft, Escape
// drops it. It ends only a rename of its own target, so the paths that end a rename one
// after another write it once. Its fill reaches `bleed` points beyond the text on each side.
class PageNameField : public QWidget {
    Q_OBJECT
public:
    static constexpr int bleed = 4;
    static constexpr double radius = 6;

    PageNameField(const QString& placeholder, const TextStyle& style, ProjectPageHost& host,
                  const ProjectPageHost::Renaming& target, QWidget* parent = nullptr);
    ~PageNameField() override;

    const ProjectPageHost::Renaming& target() const { return target_; }
    QLineEdit* editor() const { return edit; }
    // Keeps or drops the draft when the host still renames this field's target.
    void end(bool commit);
    // Ends nothing from now on: a field on its way out while a new one renames the same
    // target.
    void retire();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tellFrame();

    QPointer<ProjectPageHost> host; // gone first when the window closes
    ProjectPageHost::Renaming target_;
    TextStyle style;
    QLineEdit* edit;
};

} // namespace lumera
