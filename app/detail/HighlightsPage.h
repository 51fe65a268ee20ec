#pragma once

#include <QWidget>

class QListView;

namespace lumera {

class DocumentDetailHost;
class HighlightsDelegate;
class HighlightsModel;

// Every highlight kept in the library, newest first, at a page's measure: a click opens its
// document at the words; its forget button asks "Forget this highlight?" in place, and
// "Forget" forgets it in the library and every dated copy. The list follows the host's. The
// question is a widget of the page over the list, so a screen reader reaches its buttons.
class HighlightsPage : public QWidget {
    Q_OBJECT
public:
    explicit HighlightsPage(DocumentDetailHost& host, QWidget* parent = nullptr);

    HighlightsModel& model() const { return *rows; }
    QListView* list() const { return view; }
    HighlightsDelegate* delegate() const { return drawer; }

    // The forget question moves to this row; "Forget" and "Cancel" take it away.
    void askForget(const QUuid& highlight);
    void confirmForget();
    void cancelForget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void fitColumn();
    // The question follows its row as the list scrolls and is laid out.
    void moveQuestion();
    void placeQuestion();

    DocumentDetailHost& host;
    HighlightsModel* rows;
    HighlightsDelegate* drawer;
    QListView* view;
    QWidget* question = nullptr;
};

} // namespace lumera
