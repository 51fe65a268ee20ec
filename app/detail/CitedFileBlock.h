#pragma once

#include "Pages/Citations/PageFreshness.h"
#include "detail/CitedFileLoad.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace lumera {

class SourcePaneHost;

// One source that cites lines of a file in the page's linked folder: where it is, what the
// check found and what changed since, the lines as the file holds them now with their
// context, the quote as stored, and "Show in Files". It reads the file itself, off the main
// thread, only when its source changes.
class CitedFileBlock : public QWidget {
    Q_OBJECT
public:
    CitedFileBlock(SourcePaneHost* host, QWidget* parent = nullptr,
                   CitedFileLoad::Reader reader = {});

    // A new state or folder redraws at once; only a new source reads the file again, and
    // the last reading stays on screen until the new one is in.
    void set(const SourceRef& source, const std::optional<PageFreshness::State>& state,
             const std::optional<QString>& folder);
    const std::optional<SourceRef>& source() const { return source_; }
    const CitedFileLoad& load() const { return load_; }
    void showInFiles();

private:
    void rebuild();
    void addReading(const CitedLines::Reading& reading, const QStringList& status);
    void addLines(const std::vector<CitedLines::Line>& lines);
    void addRevealButton();

    SourcePaneHost* host_;
    CitedFileLoad load_;
    QVBoxLayout* column_;
    std::optional<SourceRef> source_;
    std::optional<PageFreshness::State> state_;
    std::optional<QString> folder_;
};

} // namespace lumera
