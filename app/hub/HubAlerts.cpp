/*
 * Builds the hub's two confirmations as plain data: a title, a message and an ordered list of
 * buttons whose actions call the host. Building an alert deletes nothing; the host is called when
 * an action runs. The actions carry their own copies of the project or document, so they outlast
 * the caller's references, but they keep the host as a bare pointer, so the host must outlive the
 * alert.
 */
#include "hub/HubAlerts.h"

#include "hub/HubHost.h"

namespace lumera {

using Role = HubAlert::Button::Role;

HubAlert deleteProjectAlert(const Project& project, HubHost& app) {
    HubAlert alert;
    alert.title = QStringLiteral("Delete ") + project.name + QStringLiteral("?");
    const qint64 count = project.count();
    HubHost* host = &app;
    if (count == 0) {
        alert.message = QStringLiteral("It is empty.");
        alert.buttons.push_back({QStringLiteral("Delete"), Role::destructive,
                                 [host, project] { host->deleteProject(project, std::nullopt); }});
    } else {
        alert.message = QStringLiteral("It holds ") +
                        countLabel(count, QStringLiteral("document"), QStringLiteral("documents")) +
                        QStringLiteral(". Their highlights stay.");
        // One move button for each other project, in the host's order. When this is the only
        // project the loop adds nothing, leaving deletion with the documents or Cancel.
        for (const Project& other : app.projects()) {
            if (other.id == project.id)
                continue;
            const QUuid target = other.id;
            alert.buttons.push_back({QStringLiteral("Move Documents to ") + other.name, Role::plain,
                                     [host, project, target] {
                                         host->deleteProject(project, target);
                                     }});
        }
        alert.buttons.push_back({QStringLiteral("Delete with Its Documents"), Role::destructive,
                                 [host, project] { host->deleteProject(project, std::nullopt); }});
    }
    alert.buttons.push_back({QStringLiteral("Cancel"), Role::cancel, {}});
    return alert;
}

HubAlert forgetDocumentAlert(const LibrarySummary& document, const std::optional<QString>& also,
                             HubHost& app) {
    HubAlert alert;
    alert.title = QStringLiteral("Forget ") + document.title + QStringLiteral("?");
    alert.message = QStringLiteral("Its text, passages and read record go");
    // A missing `also` and an empty one read the same: the sentence ends right after "read record
    // go".
    if (also && !also->isEmpty())
        alert.message += QStringLiteral(", with ") + *also;
    alert.message += QStringLiteral(". ") + MemoryWords::forgetReaches + QLatin1Char(' ') +
                     MemoryWords::forgetMisses;
    HubHost* host = &app;
    alert.buttons.push_back({QStringLiteral("Forget"), Role::destructive,
                             [host, document] { host->forget(document); }});
    alert.buttons.push_back({QStringLiteral("Cancel"), Role::cancel, {}});
    return alert;
}

} // namespace lumera
