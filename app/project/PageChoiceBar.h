#pragma once

#include "project/ProjectListing.h"
#include "project/ProjectPageHost.h"

#include <QWidget>

namespace lumera {

class PillMenu;
class Pressable;
class ReaderButton;
class StyledLabel;

// The bar that acts on the chosen rows: "3 selected", Open (one row), Move to, Mark as
// read or unread (documents), Delete and Done. Delete asks first, in the bar itself: the
// question with Delete and Keep takes the bar's place until one of them, or a change of
// the choice, ends it. The page shows the bar in the tools' place while rows are chosen.
class PageChoiceBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 38;

    // What the move menu offers, from the chosen rows: the chosen folders and everything
    // below them are skipped, the deepest of them sets the levels that move, and the page's
    // own place is marked unless a filter lists rows from elsewhere.
    struct MoveTargets {
        QSet<QUuid> skip;
        qint64 depth = 0;
        std::optional<ProjectPageHost::Here> here;
    };
    static MoveTargets moveTargets(const ProjectListing& listing, const QSet<QUuid>& chosen,
                                   const QString& filter);

    explicit PageChoiceBar(ProjectPageHost& host, QWidget* parent = nullptr);
    ~PageChoiceBar() override;

    // Whether the page should show the bar: while any row is chosen.
    bool wanted() const;
    bool asking() const;
    QString countText() const;
    QString question() const;
    PillMenu* moveMenu() const { return move; }
    // The buttons by their titles, for the page's tests and pictures.
    ReaderButton* button(const QString& title) const;

signals:
    void wantedChanged(bool wanted);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void tellQuestion();
    std::vector<ProjectListing::Row> chosenRows() const;
    void fillMove(QMenu& menu);

    ProjectPageHost& host;
    std::shared_ptr<const ProjectListing> listing = std::make_shared<const ProjectListing>();
    bool wasWanted = false;
    // The usual bar.
    QWidget* usual;
    StyledLabel* count;
    ReaderButton* open;
    PillMenu* move;
    ReaderButton* mark;
    ReaderButton* remove;
    Pressable* done;
    // The question.
    QWidget* asks;
    StyledLabel* words;
    ReaderButton* confirm;
    ReaderButton* keep;
};

} // namespace lumera
