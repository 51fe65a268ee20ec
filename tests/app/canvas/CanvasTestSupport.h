/*
 * Builds reader sessions that are ready to draw and measures what their widgets paint. A test
 * opens a stored document through openOnPage, puts a widget over the session, turns it into an
 * image with render and counts pixels with near. The typography and motion settings are shared by
 * the whole process, so they are set again before each test body.
 */
#pragma once

#include "app/reader/ReaderTestSupport.h"

#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"
#include "canvas/SectionInk.h"
#include "canvas/SectionPage.h"
#include "canvas/SectionReader.h"
#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/Typography.h"

#include <QImage>
#include <QPainter>

namespace lumera::testing {

// A stored document open on the page in a pane of 800 by 600, with its page widget.
class CanvasTest : public ReaderStoreTest {
protected:
    void SetUp() override {
        Typography::shared().setReadingSize(15);
        Typography::shared().setWideSpacing(false);
        // Some canvas tests turn reduced motion on and leave it on; the reset keeps that from
        // reaching the next test.
        AppearanceState::shared().setReduceMotion(false);
    }

    std::unique_ptr<ReaderSession> openOnPage(const Document& doc, int section = 0) {
        stored(doc);
        auto session = open(doc.id);
        session->setPaneSize({800, 600});
        session->goToSection(section);
        return session;
    }

    // Three sections whose first key idea rests on each section's opening sentence.
    static Document ideasDocument() {
        Document planned = sectionedDocument();
        planned.sectionPlan = plannedSections(planned);
        for (size_t s = 0; s < planned.sectionPlan->sections.size(); ++s) {
            // Section s is paired with name s and block s, so the plan may hold three sections at
            // most.
            const QString opening = prose(QStringList{"Alpha", "Beta", "Gamma"}[int(s)], 10);
            planned.sectionPlan->sections[s].ideaSentences = std::vector<std::optional<SectionPlan::Anchor>>{
                SectionPlan::Anchor{planned.blocks[s].id, std::nullopt, opening}};
        }
        return planned;
    }

    static QImage render(QWidget& widget) {
        QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so the paper colour goes in before the widget
        // paints.
        image.fill(Palette::color(Palette::paper));
        widget.render(&image);
        return image;
    }

    // How many pixels of a rectangle are near a colour.
    static int near(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 6) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                // An area may hang over the image's edge; points out there are not counted.
                if (!image.rect().contains(x, y))
                    continue;
                const QColor seen = image.pixelColor(x, y);
                // Each channel must pass alone: at tolerance 6 a red of 100 accepts 94 to 106.
                if (std::abs(seen.red() - colour.red()) <= tolerance &&
                    std::abs(seen.green() - colour.green()) <= tolerance &&
                    std::abs(seen.blue() - colour.blue()) <= tolerance)
                    ++count;
            }
        return count;
    }
};

} // namespace lumera::testing
