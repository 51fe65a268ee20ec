/*
 * Draws a report page by page onto a cairo PDF surface, every string through one helper that sets
 * font, size and position afresh. One fixed-seed generator picks the body lines for the whole
 * document, so pages differ from each other while runs with the same page count draw the same
 * text.
 */
#pragma once

// Text PDFs as a drawing program writes them (cairo, with embedded subset fonts), for the
// PDF benchmarks.

#include "BenchSupport.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <string>

namespace lumera::bench {

inline const char* const sentences[] = {
    "The tide comes in over the flats twice a day and leaves the mud shining behind it.",
    "Birds follow the water line out and back, feeding on what the sea has left.",
    "Salt marsh grasses trap the silt of each flood and raise the marsh year by year.",
    "In winter the storms come from the north and the waves break over the rocks.",
    "The survey team measured the salt in the water at every site along the shore.",
    "Crabs and snails live among the roots and feed on the leaves that fall there.",
};

inline void text(cairo_t* cr, double x, double y, double size, bool bold, const std::string& words) {
    cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, words.c_str());
}

// Pages of a report: a running head, a heading now and then, paragraphs of body text and a
// page number.
inline void writeTextPdf(const std::string& path, int pages) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 612, 792);
    cairo_t* cr = cairo_create(surface);
    Sequence sequence;
    for (int page = 0; page < pages; ++page) {
        text(cr, 72, 40, 8, false, "Survey of the Estuary");
        double y = 90;
        // Pages 0, 3 and 6 open Sections 1, 2 and 3; their body starts at 120 instead of 90.
        if (page % 3 == 0) {
            text(cr, 72, y, 16, true, "Section " + std::to_string(page / 3 + 1) + " of the survey");
            y += 30;
        }
        while (y < 700) {
            // The second test on y cuts a paragraph off at the page's foot: on a heading page the
            // seventh starts at 648 and gets four lines, the last at 687.
            for (int line = 0; line < 6 && y < 700; ++line, y += 13) {
                // The bound must match the number of sentences.
                std::string words = sentences[sequence.below(6)];
                text(cr, 72, y, 10, false, words.substr(0, 78));
            }
            y += 10;
        }
        text(cr, 300, 760, 8, false, std::to_string(page + 1));
        cairo_show_page(cr);
    }
    // The context goes first because it holds a reference to the surface; releasing the last one
    // finishes the PDF.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace lumera::bench
