#pragma once

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

class ReaderButton;

// The recap of a document opened a day or more after it was last read: the last key idea
// of the latest sections read, the sentence the reader stopped at, and the section next.
class PreviouslyRecap : public QWidget {
    Q_OBJECT
public:
    explicit PreviouslyRecap(ReaderSession& session, QWidget* parent = nullptr);
    // "3 · Section 3" for a section without a title.
    static QString sectionLabel(const ReadingPlan::Section& section);
    ReaderButton* readOn() const { return readOn_; }

private:
    QPointer<ReaderSession> session_;
    ReaderButton* readOn_ = nullptr;
};

} // namespace lumera
