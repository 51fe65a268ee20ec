#include "project/EmptyPage.h"

#include "project/LinkedFolderRow.h"
#include "project/ProjectPageHost.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace lumera {

EmptyPage::EmptyPage(const ProjectPageFacts& facts, ProjectPageHost& host, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("PageEmpty"));
    const bool folder = facts.folder.has_value();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    heading = new StyledLabel(&EmptyPage::titleStyle, Palette::muted, this);
    heading->setText(title(folder));
    column->addWidget(heading);
    column->addSpacing(6);
    // The shortcut is read each time the page is made: a newly recorded one shows at once.
    line = new StyledLabel(&TextStyle::small, Palette::muted, this);
    line->setText(help(folder, host.selectionShortcut()));
    column->addWidget(line);
    column->addSpacing(22);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    add = new ReaderButton(QStringLiteral("Add document"), ReaderButton::Kind::primary,
                           ReaderButton::Size::small, this);
    newFolder = new ReaderButton(QStringLiteral("New folder"), ReaderButton::Kind::ghost,
                                 ReaderButton::Size::small, this);
    newFolder->setEnabled(facts.allowsNewFolder());
    buttons->addWidget(add);
    buttons->addWidget(newFolder);
    if (!folder) {
        link = LinkedFolderRow::linkButton(facts.project.id, host, this);
        buttons->addWidget(link);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    QPointer<ProjectPageHost> to(&host);
    const QUuid project = facts.project.id;
    const std::optional<QUuid> shown = folder ? std::optional(facts.folder->id) : std::nullopt;
    connect(add, &ReaderButton::clicked, this, [to, project, shown] {
        if (to) to->chooseFilesToAdd(project, shown);
    });
    connect(newFolder, &ReaderButton::clicked, this, [to, project, shown] {
        if (to) to->newFolderOnPage(project, shown);
    });
}

QString EmptyPage::title(bool folder) {
    return folder ? QStringLiteral("Empty folder") : QStringLiteral("Nothing here yet");
}

QString EmptyPage::help(bool folder, const QString& shortcut) {
    if (folder) return QStringLiteral("Drag documents here, or drop files");
    return QStringLiteral("Drop files or links, or press ") + shortcut +
           QStringLiteral(" in any app to read a selection");
}

TextStyle EmptyPage::titleStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 19, 25, 430);
}

} // namespace lumera
