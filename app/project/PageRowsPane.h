#pragma once

#include <QScrollArea>

namespace lumera {

class PageChoiceBar;
class PageRowsView;
class ProjectPageHost;

// The choice bar over the page's rows in one scrolling column no wider than the page's
// measure. The project page places its head and tools above the bar's slot; alone, this is
// what a project or folder place shows. A click on the column's background ends the choice.
class PageRowsPane : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int widest = 780;
    static constexpr int slotGap = 16;

    explicit PageRowsPane(ProjectPageHost& host, QWidget* parent = nullptr);

    PageChoiceBar* bar() const { return choiceBar; }
    PageRowsView* rows() const { return rowsView; }
    // Where the page puts what it shows above the bar's slot.
    QWidget* column() const { return columnWidget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ProjectPageHost& host;
    QWidget* columnWidget;
    PageChoiceBar* choiceBar;
    PageRowsView* rowsView;
};

} // namespace lumera
