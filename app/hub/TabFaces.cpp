#include "hub/TabFaces.h"

#include "detail/DocumentHead.h"
#include "hub/HubTabStrip.h"
#include "panes/BookOverview.h"
#include "panes/PaneParts.h"
#include "reader/PageStyle.h"
#include "style/TextStyle.h"

namespace lumera::TabFaces {

void prepare() {
    const TextStyle styles[] = {HubTab::titleStyle(),          DocumentHead::titleStyle(),
                                DocumentHead::questionStyle(), ActionChip::titleStyle(BookOverview::chipHeight),
                                PaneStyles::note(),            PaneStyles::sectionTitle(),
                                PaneStyles::serifTitle(),
                                // The overview's lines beside its titles, and its chapter strip's labels.
                                TextStyle::small(),            TextStyle::label()};
    // Measuring a line loads the face and its shaping, and the faces it falls back on for
    // the marks that words come with.
    const QString line = QStringLiteral("Begin the first sitting: 12 minutes \u00B7 \u2014 \u2026 \u2019");
    for (const TextStyle& style : styles)
        style.width(line);
    // The page's fonts, which the overview measures its column by.
    (void)readingLayoutStyle();
}

} // namespace lumera::TabFaces
