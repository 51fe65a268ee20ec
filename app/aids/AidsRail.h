#pragma once

#include "aids/ReadingAids.h"

#include <QPointer>
#include <QWidget>
#include <array>

namespace lumera {

class AidsRailTool;
class ReaderSession;

// The rail of the three reading aids beside the page: Guide (G), Read aloud (A) and Speed
// read (R), each a round tool that switches its aid. In its column form it stands in the
// margin beside the page, 56 points wide; in its row form at the foot of the key ideas.
class AidsRail : public QWidget {
    Q_OBJECT
public:
    static constexpr int columnWidth = 56;
    static constexpr int spacing = 6;

    AidsRail(ReaderSession& session, bool row, QWidget* parent = nullptr);

    bool isRow() const { return row_; }
    AidsRailTool* tool(ReadingAids::Aid aid) const { return tools_[std::size_t(aid)]; }

private:
    void refresh();

    QPointer<ReaderSession> session_;
    bool row_;
    std::array<AidsRailTool*, 3> tools_{};
};

} // namespace lumera
