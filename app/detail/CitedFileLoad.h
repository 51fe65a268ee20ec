#pragma once

#include "Model/SourceRef.h"
#include "Pages/Citations/CitedLines.h"

#include <QObject>
#include <functional>
#include <optional>

namespace lumera {

// Reads what a cited file holds now at the cited place, off the main thread. Only the
// reading of the source asked for last is kept: a read that finishes after another source
// was asked for is dropped, so a slow file never replaces a newer one on screen.
class CitedFileLoad : public QObject {
    Q_OBJECT
public:
    using Reader =
        std::function<CitedLines::Reading(const SourceRef&, const std::optional<QString>&)>;

    // `reader` stands in for the file read in tests; by default the cited lines with the
    // usual context. It runs on a pool thread.
    explicit CitedFileLoad(QObject* parent = nullptr, Reader reader = {});

    // Starts reading `source` in `folder`; the last reading stays until this one is done.
    void load(const SourceRef& source, const std::optional<QString>& folder);
    const std::optional<CitedLines::Reading>& reading() const { return reading_; }
    // Counts the loads asked for; a finished read counts only when it is the latest.
    quint64 generation() const { return generation_; }

    static CitedLines::Reading readNow(const SourceRef& source,
                                       const std::optional<QString>& folder);

signals:
    void loaded();

private:
    Reader reader_;
    quint64 generation_ = 0;
    std::optional<CitedLines::Reading> reading_;
};

} // namespace lumera
