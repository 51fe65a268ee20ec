#pragma once

#include "Library/Highlights/Highlight.h"
#include "Library/Projects/Project.h"
#include "Library/Store/LibraryEntry.h"

#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace lumera {

// What a document's detail and the highlights page need of the window around them: the
// library's lists, the fold of the heads' details, the page measure, and the two actions on
// a highlight. The application implements it; the views hold it without owning it. Main
// thread only.
class DocumentDetailHost {
public:
    virtual ~DocumentDetailHost() = default;

    // The document's row in the library list; none when it is not (or no longer) listed.
    virtual std::optional<LibrarySummary> listed(const QUuid& document) const = 0;
    virtual const std::vector<Project>& projects() const = 0;
    // Every kept highlight, newest first.
    virtual const std::vector<Highlight>& highlights() const = 0;

    // One flag for every document head of the window; folded at every launch.
    virtual bool showsHeadDetails() const = 0;
    virtual void toggleHeadDetails() = 0;
    // The width of a page's text column in the window now; none outside a window. Read
    // afresh whenever a view is laid out.
    virtual std::optional<double> pageMeasure() const = 0;

    // Opens the document at the highlight's words; nothing for a removed document.
    virtual void openHighlight(const Highlight& highlight) = 0;
    // Starts forgetting it in the library and every dated copy and returns at once; the
    // list changes when the highlights are reloaded.
    virtual void forgetHighlight(const QUuid& highlight) = 0;

    // Runs `changed` while `context` lives whenever the lists or the fold may have changed.
    virtual void onDetailChange(QObject* context, std::function<void()> changed) = 0;
};

} // namespace lumera
