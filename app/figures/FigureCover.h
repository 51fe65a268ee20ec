#pragma once

#include <QObject>
#include <QSet>

namespace lumera {

// Whether anything the window draws over its page covers it now: the palette, an alert.
// A figure's web view is drawn apart from the window's other widgets and would show
// through what lies over it, so while the page is covered each figure shows a still
// picture of itself instead. Main thread only.
class FigureCover : public QObject {
    Q_OBJECT
public:
    static FigureCover& shared();

    bool covered() const { return !by_.isEmpty(); }
    // Each covering thing says when it comes and goes; the page is covered while any is.
    void setCovering(const QObject* by, bool covering);
    // Covers until `by` says otherwise or is destroyed.
    void cover(const QObject* by);

signals:
    void changed();

private:
    QSet<const QObject*> by_;
    // What cover() watches for its end.
    QSet<const QObject*> watched_;
};

} // namespace lumera
