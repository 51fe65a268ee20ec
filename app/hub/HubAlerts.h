#pragma once

#include "Library/Store/LibraryEntry.h"
#include "Library/Projects/Project.h"
#include "Library/Highlights/MemoryWords.h"
#include "project/ProjectListing.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

class HubHost;

// A confirmation as the root view shows it: every text and what each button does.
struct HubAlert {
    struct Button {
        enum class Role { plain, destructive, cancel };
        QString title;
        Role role = Role::plain;
        std::function<void()> action; // none for Cancel
    };

    QString title;
    QString message;
    std::vector<Button> buttons;
};

// Before a project is deleted: move its documents to another project, or delete them too.
HubAlert deleteProjectAlert(const Project& project, HubHost& app);
// Before a document is forgotten; `also` names what else goes with it.
HubAlert forgetDocumentAlert(const LibrarySummary& document, const std::optional<QString>& also,
                             HubHost& app);

} // namespace lumera
