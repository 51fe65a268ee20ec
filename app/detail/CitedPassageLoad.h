#pragma once

#include "Model/SourceRef.h"
#include "Pages/Citations/DocumentPassage.h"

#include <QObject>
#include <optional>

namespace lumera {

class SourcePaneHost;

// Reads the passage a source cites from the library document it names, as the library holds
// it now. The document's entry loads off the main thread; only the load asked for last is
// kept, so an entry that arrives late never replaces the passage of a newer source.
class CitedPassageLoad : public QObject {
    Q_OBJECT
public:
    CitedPassageLoad(SourcePaneHost* host, QObject* parent = nullptr);

    void load(const SourceRef& source);
    const std::optional<DocumentPassage::Reading>& reading() const { return reading_; }
    quint64 generation() const { return generation_; }

signals:
    void loaded();

private:
    void finish(quint64 generation, const SourceRef& source,
                const std::optional<Document>& document);

    SourcePaneHost* host_;
    quint64 generation_ = 0;
    std::optional<DocumentPassage::Reading> reading_;
};

} // namespace lumera
