/*
 * Keeps a row of folder chips in step with a project by reusing the chips whose source is
 * unchanged, making chips for new sources and removing the rest. setProject() does all of this,
 * for the constructor too; on a visible row it also notes the old positions first and animates
 * from there. The chips belong to Qt's parent tree, and the row's own list only watches them
 * through QPointers.
 */
#include "project/LinkedFolderRow.h"

#include "project/LinkedFolder.h"
#include "project/ProjectPageHost.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"
#include "style/OpacityTransition.h"

#include <QHBoxLayout>
#include <QHash>
#include <cmath>

namespace lumera {

LinkedFolderRow::LinkedFolderRow(const Project& project, ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), host(&host) {
    setObjectName(QStringLiteral("PageOnThisComputer"));
    setAccessibleName(QStringLiteral("On this computer"));
    setFixedHeight(rowHeight);
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* label = new Label12(QStringLiteral("On this computer"), Palette::muted, this);
    row->addWidget(label, 0, Qt::AlignVCenter);
    row->addSpacing(8);
    row->addStretch(1);
    setProject(project);
}

void LinkedFolderRow::setProject(const Project& project) {
    // False during construction, so the first chips appear in place at once; a hidden row likewise
    // changes without motion.
    const bool animate = isVisible();
    // Old positions have to be read before the layout is touched, or there would be nothing to
    // slide from.
    QHash<LinkedFolder*, int> stood;
    for (const auto& chip : shown)
        if (chip) stood.insert(chip, chip->x());
    std::vector<QPointer<LinkedFolder>> next;
    for (const ProjectSource& source : project.linkedFolders()) {
        const auto folder = source.folder();
        if (!folder) continue;
        LinkedFolder* chip = nullptr;
        for (auto& kept : shown)
            if (kept && kept->source() == source) {
                // Clearing the entry claims the chip: a second equal source cannot take it again,
                // and whatever is left in the old list after the loop is no longer linked.
                chip = kept;
                kept = nullptr;
                break;
            }
        if (!chip && host) chip = new LinkedFolder(source, *folder, *host, this);
        if (chip) next.push_back(chip);
    }
    // Chips unlinked fade where they stood; new ones fade in; the rest slide into place.
    for (auto& gone : shown)
        if (gone) {
            if (animate)
                OpacityTransition::out(gone, Motion::quick);
            else
                delete gone;
        }
    // The chips in the project's order, before the stretch at the end.
    for (auto& chip : next) row->removeWidget(chip);
    // Index 0 is the label and 1 its spacing, so the chips start at 2 and push the stretch along.
    int at = 2;
    for (auto& chip : next) {
        row->insertWidget(at++, chip, 0, Qt::AlignVCenter);
        chip->show();
        if (animate && !stood.contains(chip)) OpacityTransition::in(chip, Motion::quick);
    }
    shown = std::move(next);
    if (!animate) return;
    // Forces the layout now; otherwise x() below would still give the old place and a chip that
    // has to move would be passed over.
    row->activate();
    for (const auto& chip : shown) {
        const auto was = stood.constFind(chip);
        if (was == stood.constEnd() || *was == chip->x()) continue;
        QPointer<LinkedFolder> sliding(chip);
        const int from = *was;
        chip->move(from, chip->y());
        Motion::play(chip, Motion::quick, [sliding, from](double p) {
            // The layout has the chip's place; the slide only draws it on its way there.
            if (!sliding || !sliding->parentWidget()) return;
            // A chip taken out of the row meanwhile (unlinked, fading) stays where it is.
            QLayout* layout = sliding->parentWidget()->layout();
            QLayoutItem* place = layout ? layout->itemAt(layout->indexOf(sliding)) : nullptr;
            if (!place) return;
            // Read on each step, so a layout change during the slide moves the goal. From 100 to
            // 60, p = 0.5 puts the chip at 80.
            const int to = place->geometry().x();
            sliding->move(int(std::lround(from + (to - from) * p)), sliding->y());
        }, true);
    }
}

std::vector<LinkedFolder*> LinkedFolderRow::chips() const {
    std::vector<LinkedFolder*> all;
    for (const auto& chip : shown)
        if (chip) all.push_back(chip);
    return all;
}

ReaderButton* LinkedFolderRow::linkButton(const QUuid& project, ProjectPageHost& host, QWidget* parent) {
    auto* button = new ReaderButton(QStringLiteral("Link folder"), ReaderButton::Kind::ghost,
                                    ReaderButton::Size::small, parent);
    button->setObjectName(QStringLiteral("LinkFolderButton"));
    button->setToolTip(QStringLiteral("Link a folder on this computer. Claude can read it when you "
                                      "ask in the margin. Nothing is copied."));
    QPointer<ProjectPageHost> to(&host);
    QObject::connect(button, &ReaderButton::clicked, button, [to, project] {
        if (to) to->chooseFolderToLink(project);
    });
    return button;
}

} // namespace lumera
