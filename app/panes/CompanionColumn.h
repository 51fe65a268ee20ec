#pragma once

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <utility>
#include <vector>

namespace lumera {

class ReadingPanesHost;

// Keys and what they do, as the companion lists them.
using KeyRows = std::vector<std::pair<QString, QString>>;

namespace CompanionKeys {
// The reader's keys; "S" and "[ ]" only for a document that cites its sources.
KeyRows list(bool citations);
KeyRows listHint();
// "↩" Begin or Resume, and how to choose a section.
KeyRows overviewHints(int position);
} // namespace CompanionKeys

// Two columns of keys and labels.
class KeyGrid : public QWidget {
    Q_OBJECT
public:
    KeyGrid(const KeyRows& rows, QWidget* parent = nullptr);
};

// The companion column beside a reading tab: the key list, the overview's hints with its
// marking note or the document's notes, or nothing, as the session's screen asks.
class CompanionColumn : public QWidget {
    Q_OBJECT
public:
    enum class Content { keys, overview, takeaway, margin, none };
    static Content content(const ReaderSession& session);

    // Without a host no notes are listed beside the overview.
    explicit CompanionColumn(ReaderSession& session, QWidget* parent = nullptr,
                                 ReadingPanesHost* host = nullptr);
    Content shown() const { return shown_; }

private:
    void rebuild();

    QPointer<ReaderSession> session_;
    ReadingPanesHost* host_;
    QWidget* body_ = nullptr;
    Content shown_ = Content::none;
};

} // namespace lumera
