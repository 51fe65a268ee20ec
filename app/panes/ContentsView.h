#pragma once

#include "style/AccessibleControl.h"

#include <QTreeView>
#include <optional>

namespace lumera {

class ContentsModel;
class ReaderSession;

// The chapter list drawn from its model at its whole height: the overview around it
// scrolls. A click on a numbered chapter shows or hides its sections; a click on a section
// or an unnumbered chapter starts reading there, and on the current section resumes. It
// takes no keys: the overview's keys stay the reader's. A screen reader meets each shown row
// as a part of its own, named as the row speaks, whose press clicks it.
class ContentsView : public QTreeView, public AccessibleControl {
    Q_OBJECT
public:
    ContentsView(ReaderSession& session, ContentsModel& model, QWidget* parent = nullptr);

    ContentsModel& contents() const { return model_; }
    // A row's rectangle in this view's coordinates.
    QRect rowRect(const QModelIndex& index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The chapter the reader asked to open, none to close it.
    void openAsked(std::optional<int> chapter);
    // The rows take another height: the column around the list fits itself again.
    void rowsResized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Shows the open chapter's sections and fits the view to its rows.
    void follow();
    void fit();
    void activate(const QModelIndex& index);
    std::vector<AccessiblePart> accessibleRows() const;
    // The row under a point of the viewport whose own part takes clicks.
    QModelIndex clickable(const QPoint& at) const;

    ReaderSession& session_;
    ContentsModel& model_;
    QPersistentModelIndex pressed_;
    int fitted_ = -1;
};

} // namespace lumera
