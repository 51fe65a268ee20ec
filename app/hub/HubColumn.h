#pragma once

#include "hub/ColumnStrips.h"
#include "hub/HubPlace.h"

#include <QWidget>
#include <optional>

namespace lumera {

class HubModel;
class ReaderSession;
class ImportStrip;
class NoticeBanner;
class SecretHoldLine;

// A column whose content a later part of the window fills: it holds its place and size in
// the layout, draws its edge and says quietly what will appear in it.
class EmptyPane : public QWidget {
    Q_OBJECT
public:
    enum class Edge { none, trailing };
    // What the pane will hold, in a symbol, a title and one sentence.
    struct Waiting {
        QString symbol;
        QString title;
        QString sentence;
        friend bool operator==(const Waiting&, const Waiting&) = default;
    };
    EmptyPane(const QString& name, Edge edge, QWidget* parent = nullptr);

    void setWaiting(const std::optional<Waiting>& waiting);
    const std::optional<Waiting>& waiting() const { return shownWaiting; }

    // The centre column's words for each place.
    static Waiting waitingFor(HubPlace::Kind place);
    static Waiting companionWaiting();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Edge edge;
    std::optional<Waiting> shownWaiting;
};

// The hub's centre column: the view of the current place, with the notice banner and the
// import strip floating at its top and the secret-hold line at its bottom.
class HubColumn : public QWidget {
    Q_OBJECT
public:
    HubColumn(HubModel& model, ColumnStrips& strips, QWidget* parent = nullptr);

    // Which strips show: the banner while there is a notice, the import strip while the
    // queue holds items and the panes are not folded for reading.
    struct Shown {
        bool notice = false;
        bool imports = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    static Shown shown(const std::optional<QString>& notice, bool importItems, bool folding);
    // The kinds the hold line shows at `place`: a reading tab that is not on its page (no
    // open session counts as not on it), while Read with Claude is on and the document has
    // kinds held. None when the line is not shown.
    static std::optional<QStringList> heldKinds(const HubPlace& place, const ReaderSession* session,
                                                const QHash<QUuid, QStringList>& holds,
                                                bool readsWithClaude);

    NoticeBanner* banner() const { return noticeBanner; }
    EmptyPane* placeView() const { return place; }
    ImportStrip* importStrip() const { return imports; }
    SecretHoldLine* holdLine() const { return hold; }
    bool showsHold() const { return heldDocument.has_value(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void followHold();
    void placeStrips();

    HubModel& model;
    ColumnStrips& strips;
    EmptyPane* place;
    NoticeBanner* noticeBanner;
    ImportStrip* imports;
    SecretHoldLine* hold;
    Shown showing;
    std::optional<QUuid> heldDocument; // the document whose hold the line shows
};

} // namespace lumera
