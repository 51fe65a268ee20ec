#pragma once

#include "Reading/WordRange.h"
#include "canvas/PageSelection.h"
#include "style/Palette.h"

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace lumera {

class ReaderSession;

// What the margin points at on the page. The margin's own model fills it in; without a
// margin every field stays empty and only the session's and the selection's marks draw.
struct MarginMarks {
    enum class Show { margin, marks, off };
    struct Thread {
        QString id;
        std::optional<WordRange> range;
        bool showsMark = true;
        friend bool operator==(const Thread&, const Thread&) = default;
    };
    Show show = Show::margin;
    bool inChat = false;                      // the margin shows its chat
    std::optional<QString> focused;           // the thread whose note has the focus
    std::optional<QString> hovered;           // the thread under the pointer
    std::vector<Thread> threads;              // threads that mark words
    std::vector<WordRange> compared;          // words a proposed edit would change
    std::optional<WordRange> asking;          // words being asked about
    std::optional<int> citeSentence;          // sentence a cited note points at
    std::optional<QString> citeHoverSentence; // sentence id of the citation under the pointer
    std::vector<QString> figureCite;          // sentence ids the staged figure cites
    friend bool operator==(const MarginMarks&, const MarginMarks&) = default;
};

// The coloured marks under the page's text: highlights, the selection, sentences pointed at,
// glossed terms and the words margin notes rest on. Computed afresh from the session, the
// page selection and the margin; drawn in page coordinates, each layer over the previous.
namespace PageMarks {

struct Mark {
    enum class Shape { wash, strike, dotted };
    Shape shape = Shape::wash;
    Palette::Member colour = Palette::claude;
    double opacity = 1;
    std::vector<QRectF> rects;                     // wash and strike
    std::vector<PageSelection::Underline> spans;   // dotted
};

// The sentence indexes of the current section whose claim is the one in the source pane.
std::vector<int> shownClaimSentences(const ReaderSession& session);
// Every mark in drawing order; a layer with nothing to draw is left out.
std::vector<Mark> marks(const ReaderSession& session, const PageSelection& page,
                        const MarginMarks& margin);
void paint(QPainter& painter, const std::vector<Mark>& marks);

} // namespace PageMarks

} // namespace lumera
