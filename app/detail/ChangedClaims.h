#pragma once

#include "Model/Document.h"
#include "Pages/Citations/PageFreshness.h"

#include <QWidget>
#include <vector>

namespace lumera {

// The claims of a written page whose cited sources changed or went since it was written, in
// the page's order; a claim whose sources only moved is not among them.
std::vector<Claim> changedClaims(const Document& page, const PageFreshness& freshness);

// The short list of a written page's changed claims: a heading, the first five claims with
// where their first source lies, and how many more there are. A click on a claim says so,
// and the source pane takes it from there.
class ChangedClaims : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownAtMost = 5;

    // With `clickable` false the rows are drawn but take no clicks.
    ChangedClaims(const Document& page, const PageFreshness& freshness, bool clickable,
                  QWidget* parent = nullptr);
    // "Changed since this page was written" against a linked folder, else "Changed since
    // import".
    static QString heading(const PageFreshness& freshness);
    // "2 more" past the fifth claim; none up to five.
    static std::optional<QString> moreLine(std::size_t changed);

signals:
    // The reader chose this claim; its sources should show beside the page.
    void claimChosen(const Claim& claim);
};

} // namespace lumera
