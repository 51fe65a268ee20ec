#pragma once

#include "hub/ColumnStrips.h"
#include "hub/HubPlace.h"

#include <QWidget>
#include <optional>

namespace lumera {

class HubModel;
class ImportStrip;
class NoticeBanner;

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
    static Waiting sidebarWaiting();
    static Waiting companionWaiting();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Edge edge;
    std::optional<Waiting> shownWaiting;
};

// The hub's centre column: the view of the current place, with the notice banner and the
// import strip floating at its top.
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

    NoticeBanner* banner() const { return noticeBanner; }
    EmptyPane* placeView() const { return place; }
    ImportStrip* importStrip() const { return imports; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow();
    void placeStrips();

    HubModel& model;
    ColumnStrips& strips;
    EmptyPane* place;
    NoticeBanner* noticeBanner;
    ImportStrip* imports;
    Shown showing;
};

} // namespace lumera
