#pragma once

#include "Pages/Citations/PageFreshness.h"
#include "detail/CitedPassageLoad.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace lumera {

class SourcePaneHost;

// One source that cites a passage of a library document: where it is, what the check found
// and how the document's own file stands, the passage with a block of context each side and
// the quote marked, and "Open in reader". Until the document is loaded it shows the quote
// as stored with the page.
class CitedPassageBlock : public QWidget {
    Q_OBJECT
public:
    CitedPassageBlock(SourcePaneHost* host, QWidget* parent = nullptr);

    // Only a new source loads again; until it is in, the last passage stays.
    void set(const SourceRef& source, const std::optional<PageFreshness::State>& state);
    const std::optional<SourceRef>& source() const { return source_; }
    const CitedPassageLoad& load() const { return load_; }
    void openInReader();

private:
    void rebuild();
    void addReading(const DocumentPassage::Reading& reading);

    SourcePaneHost* host_;
    CitedPassageLoad load_;
    QVBoxLayout* column_;
    std::optional<SourceRef> source_;
    std::optional<PageFreshness::State> state_;
};

} // namespace lumera
