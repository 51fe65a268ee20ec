// The reading panes: building the book overview with its chapter list open for a
// 100,000-word document of 300 sections (goal under 30 ms), and the companion pane's
// refresh when the reading position moves to another section (goal under 8 ms).

#include "BenchSupport.h"
#include "panes/BookOverview.h"
#include "panes/CompanionColumn.h"
#include "reader/ReaderSession.h"
#include "style/Appearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

using namespace lumera;

namespace {

const char* const vocabulary[] = {"harbour", "lantern", "river", "quiet", "morning", "letters",
                                  "station", "garden", "voices", "winter", "market", "bridge",
                                  "the", "of", "and", "a", "to", "in", "was", "that"};
// Counts the elements at compile time, so words can be added to the list without changing a number
// here.
constexpr int vocabularySize = int(sizeof vocabulary / sizeof *vocabulary);

// The sequence is taken by reference, so each paragraph goes on where the last one stopped instead
// of repeating it. Every 13th word ends a sentence, and so does the last: 333 words make 25 full
// sentences and one of 8 words. Zero words give an empty text.
QString prose(bench::Sequence& random, int words) {
    QString text;
    for (int w = 0; w < words; ++w) {
        if (!text.isEmpty())
            text += u' ';
        text += QString::fromLatin1(vocabulary[random.below(vocabularySize)]);
        if (w % 13 == 12 || w == words - 1)
            text += u'.';
    }
    return text;
}

// 30 chapters of 10 sections, about 333 words each: 100,000 words in 300 sections.
Document book() {
    bench::Sequence random;
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("A long book");
    made.source.kind = Source::Kind::paste;
    int block = 0;
    // Headings and paragraphs share one counter, so block ids are unique throughout the document.
    // A chapter takes 21 blocks (its heading and ten pairs), so the second chapter starts at b22
    // and the book ends at b630.
    const auto add = [&](Block::Kind kind, const QString& text) {
        made.blocks.push_back(Block{QStringLiteral("b%1").arg(++block), kind, {Run{text}}, {}, {}, {}});
    };
    for (int c = 1; c <= 30; ++c) {
        add(Block::Kind::heading(1), QStringLiteral("Chapter %1: The Crossing").arg(c));
        for (int s = 1; s <= 10; ++s) {
            add(Block::Kind::heading(2), QStringLiteral("Passage %1.%2").arg(c).arg(s));
            add(Block::Kind::paragraph(), prose(random, 333));
        }
    }
    return made;
}

} // namespace

int main(int argc, char** argv) {
    // Must be set before the QApplication is made, since that is when Qt chooses its platform
    // plugin. The benchmark then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    // Qt applies a new path only to QSettings objects created afterwards, so this comes before the
    // appearance state, the session and the views. Settings in this format and scope go to the
    // scratch folder, which is removed at the end.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));
    AppearanceState::shared().setReduceMotion(true);

    LibraryEntry entry{book(), 0, std::nullopt, std::nullopt};
    ReaderSession session(entry, 300);
    session.setPaneSize(QSizeF(1200, 900));
    session.setOverviewEnabled(true);
    session.openOverview();
    const auto& outline = session.outline();
    // Everything below dereferences the outline, so without one the run ends here with status 1.
    if (!outline) {
        std::printf("the sample did not make a book outline\n");
        return 1;
    }
    // Half way through, so that the sitting, the map and the open chapter all have work.
    const int middle = outline->chapters[15].sections[4].tokens.lower + 10;
    // Index 15 is the sixteenth chapter and index 4 its fifth section; the position is ten tokens
    // past that section's start. It is set before any view is built, so both overview figures are
    // taken from the same place.
    session.setPosition(middle);
    std::printf("book: %d words, %zu plan sections, %zu chapters, %zu outline sections\n",
                session.plan().wordCount(), session.plan().sections.size(), outline->chapters.size(),
                [&] {
                    std::size_t n = 0;
                    for (const auto& chapter : outline->chapters)
                        n += chapter.sections.size();
                    return n;
                }());

    // The list opens when the event loop is next free: that rebuild is part of the figure.
    const double overview = bench::bestSeconds([&] {
        // The view is local to the work, so each run builds a fresh one and the figure includes
        // destroying it.
        BookOverview view(session, *outline, nullptr);
        view.resize(1200, 900);
        view.show();
        // The same chapter index as the reading position. It has to come before the two event
        // calls, which deliver what it leaves for the event loop.
        view.revealContents(15);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Without the list the figure would describe less work than its label says, so the program
        // stops instead of printing it.
        if (!view.contents())
            std::abort();
    });
    std::printf("book overview with its contents open: %.2f ms (goal under 30 ms)\n", overview * 1000);
    // The same steps without revealing the list, so the difference is the list's share: 24 ms open
    // and 15 ms alone would put it at 9 ms.
    const double closed = bench::bestSeconds([&] {
        BookOverview view(session, *outline, nullptr);
        view.resize(1200, 900);
        view.show();
        QCoreApplication::processEvents();
    });
    std::printf("book overview alone: %.2f ms\n", closed * 1000);

    // The companion beside the overview follows each move of the position.
    CompanionColumn companion(session);
    companion.resize(360, 900);
    // With other content in the companion, the refresh timed below would not be the one the goal
    // is about.
    if (companion.shown() != CompanionColumn::Content::overview) {
        std::printf("the companion is not beside the overview\n");
        return 1;
    }
    const auto& sections = session.plan().sections;
    int at = 0;
    const auto move = [&] {
        // With 300 sections a step of 7 reaches every section before repeating one, as the two
        // numbers share no factor: after 294 comes 301 % 300 = 1. Each move thus lands in a
        // different section.
        at = (at + 7) % int(sections.size());
        session.setPosition(sections[std::size_t(at)].tokens.lower + 1);
    };
    // Has to be timed while the companion is still connected to the session; the block below cuts
    // that connection and does not restore it.
    const double withCompanion = bench::bestSeconds(move, 21);
    double bare = 0;
    {
        CompanionColumn* none = nullptr;
        Q_UNUSED(none);
        companion.setParent(nullptr);
        companion.hide();
        // The null signal and null method match every connection from the session to the
        // companion, so the moves timed next no longer reach it. `at` is not reset, so they carry
        // on from the section the first series ended in.
        QObject::disconnect(&session, nullptr, &companion, nullptr);
        bare = bench::bestSeconds(move, 21);
    }
    // The refresh is the difference of two measurements: 2.5 ms with the companion and 0.4 ms bare
    // give 2.1 ms. Noise can make the bare move the slower one, so the result is held at zero.
    std::printf("companion refresh on a section change: %.3f ms (goal under 8 ms; the move "
                "itself %.3f ms)\n",
                std::max(0.0, withCompanion - bare) * 1000, bare * 1000);
    return 0;
}
