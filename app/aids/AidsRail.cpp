/*
 * Lays out one tool per aid in a row or a column and mirrors the session's state on them. A click
 * only toggles the aid in the session; the guide's and read-aloud's signals then lead to refresh,
 * which sets the tools' look.
 */
#include "aids/AidsRail.h"

#include "aids/AidsRailTool.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"
#include "style/Motion.h"

#include <QBoxLayout>

namespace lumera {

AidsRail::AidsRail(ReaderSession& session, bool row, QWidget* parent)
    : QWidget(parent), session_(&session), row_(row) {
    setObjectName(QStringLiteral("HubAidsRail"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Reading tools"));
    auto* stack = new QBoxLayout(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    using Aid = ReadingAids::Aid;
    const std::array<std::pair<Aid, AidsRailTool::Icon>, 3> made{{
        {Aid::guide, &AidsRailTool::paintGuideIcon},
        {Aid::readAloud, AidsRailTool::symbol(QStringLiteral("speaker.wave.2"))},
        {Aid::speedRead, AidsRailTool::symbol(QStringLiteral("bolt"))},
    }};
    for (const auto& [aid, icon] : made) {
        auto* tool = new AidsRailTool(ReadingAids::name(aid), ReadingAids::key(aid), row, icon, this);
        // Stored by the aid's enum value, not by its place in the list above, so reordering that
        // list only moves the tools on screen.
        tools_[std::size_t(aid)] = tool;
        stack->addWidget(tool, 0, Qt::AlignCenter);
        connect(tool, &AidsRailTool::clicked, this, [this, aid] {
            if (session_)
                ReadingAids::toggle(*session_, aid);
        });
    }
    // Only the column has a fixed width; a row takes its width from the tools.
    if (!row)
        setFixedWidth(columnWidth);
    connect(&session.readAloud(), &ReadAloud::changed, this, [this](ReadAloud::Field field) {
        if (field == ReadAloud::Field::readingAloud)
            refresh();
    });
    connect(&session.guide(), &GuideState::changed, this, [this](GuideState::Field field) {
        if (field == GuideState::Field::pace)
            refresh();
    });
    refresh();
}

// Asks about all three aids whichever signal came, so a change in one that affects another shows
// on both tools.
void AidsRail::refresh() {
    if (!session_)
        return;
    for (const auto aid : {ReadingAids::Aid::guide, ReadingAids::Aid::readAloud, ReadingAids::Aid::speedRead})
        tool(aid)->setOn(ReadingAids::isOn(*session_, aid));
}

} // namespace lumera
