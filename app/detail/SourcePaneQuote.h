#pragma once

#include <QWidget>

namespace lumera {

// The quote as it was stored with the page, under its label, on a recessed box; shown by
// both kinds of source block until, or instead of, what the source holds now.
class SourcePaneQuote : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 12;
    static constexpr double corner = 8;

    explicit SourcePaneQuote(const QString& quote, QWidget* parent = nullptr);
};

} // namespace lumera
