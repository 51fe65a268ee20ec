// The reader's keys on a reading tab: which key does what on each screen.

#include "hub/HubController.h"
#include "panes/OverviewStart.h"
#include "reader/GuideState.h"

namespace lumera {

namespace {

using Key = KeyPress::Key;
using Screen = ReaderSession::Screen;

bool isLetter(const KeyPress& key, const char* letter) {
    return key.letter == QLatin1String(letter);
}

bool isTyped(const KeyPress& key, const char* text) {
    // A key that typed no text matches nothing.
    return key.typed && *key.typed == QLatin1String(text);
}

} // namespace

bool HubController::guideIsTimed() const {
    // Any other stored value, or none, counts as the stepped pace.
    return model_.settings().value(QStringLiteral("guidePace")).toString() ==
           QStringLiteral("timed");
}

// The stage's own keys, in the session's terms.
static SpeedReading::Key speedKeyOf(const KeyPress& key) {
    using Speed = SpeedReading::Key;
    switch (key.key) {
    case Key::space: return Speed::space;
    case Key::enter: return Speed::enter;
    case Key::left: return Speed::left;
    case Key::right: return Speed::right;
    case Key::up: return Speed::up;
    case Key::down: return Speed::down;
    // Keys without a meaning on the stage are still passed on, and the speed session decides
    // whether they are used up.
    default: return Speed::other;
    }
}

void HubController::toggleGuide(ReaderSession& session) {
    GuideState& guide = session.guide();
    // No pace means the guide is off. The stored preference is read each time it is turned on, so
    // a changed preference takes effect from the next time, not on a guide already running.
    if (guide.pace())
        guide.setPace(std::nullopt);
    else
        guide.setPace(guideIsTimed() ? GuideState::Pace::timed : GuideState::Pace::steps);
}

// Works from the most pressing state inward: a figure on the stage, a why note about to open,
// Escape, the Option and Command combinations, then the keys of the current screen. The first one
// that takes the key ends the search, so moving a test changes which keys the later ones can see.
// True means the key was used up.
bool HubController::readerKey(const KeyPress& key, ReadingTab& tab) {
    ReaderSession& session = tab.session();
    MarginModel& margin = tab.margin();
    // While a figure is on the stage no key reaches anything else.
    if (margin.pageFigure()) {
        if (key.key == Key::escape || (isLetter(key, "f") && !key.hasCommandKey)) {
            motion_ = HubMotion::close;
            margin.closePageFigure();
        }
        return true;
    }
    // Must come before the Escape test, since Escape here skips the note and does not leave the
    // reader.
    if (comingWhyKey(key, margin))
        return true;
    if (key.key == Key::escape)
        return escapeReader(tab);
    const Screen screen = session.screen();
    // Tested before the screen's own keys, where a plain Up or Down would scroll the page or move
    // the guide.
    if (key.optionOnly && screen == Screen::page &&
        (key.key == Key::up || key.key == Key::down)) {
        if (key.key == Key::up)
            session.previousSection();
        else
            session.nextSection();
        return true;
    }
    if (key.hasCommandKey) {
        if (key.shift && key.typedPeriod && screen == Screen::page) {
            margin.toggleMargin();
            return true;
        }
        // Other Command combinations are passed back here, so that Command with a letter never
        // sets off the plain letter's action below.
        return false;
    }
    switch (screen) {
    case Screen::speed:
        // On the screens that share letters, those are tried first and the screen's own keys get
        // what is left.
        return readerLetter(key, tab) || session.speedReading().key(speedKeyOf(key));
    case Screen::previously: return readerLetter(key, tab) || recapKey(key, session);
    case Screen::overview: return readerLetter(key, tab) || overviewScreenKey(key, tab);
    case Screen::page: return readerLetter(key, tab) || pageScreenKey(key, session);
    case Screen::finished:
        // This screen does not go through readerLetter(), which is why R can start the document
        // over here when it switches the style elsewhere.
        if (key.key == Key::enter) {
            if (app_)
                app_->openNext(tab);
            return true;
        }
        if (isLetter(key, "r")) {
            session.startOver();
            return true;
        }
        return false;
    case Screen::takeaways:
        // The takeaways highlight through the session directly, and the answer says whether the
        // key was used up.
        if (isLetter(key, "h"))
            return session.highlights().highlightHere();
        if (key.key == Key::space || key.key == Key::enter) {
            session.continueReading();
            return true;
        }
        if (key.key == Key::down || key.key == Key::up) {
            session.stepTakeaway(key.key == Key::down ? 1 : -1);
            return true;
        }
        return false;
    }
    return false;
}

// Between Highlight and its why note opening, the keys typed are the note's.
bool HubController::comingWhyKey(const KeyPress& key, MarginModel& margin) {
    using Ahead = MarginModel::AheadKey;
    if (!margin.whyComing() || key.hasCommandKey)
        return false;
    // The named keys are tested before the typed text, so they act as commands even if they carry
    // text. A key that is neither, such as an arrow, returns false and goes on to its ordinary
    // meaning.
    if (key.key == Key::escape)
        margin.typeAheadWhy(Ahead::skip);
    else if (key.key == Key::enter)
        margin.typeAheadWhy(Ahead::save);
    else if (key.key == Key::deleteKey)
        margin.typeAheadWhy(Ahead::erase);
    else if (key.typed)
        margin.typeAheadWhy(Ahead::text, *key.typed);
    else
        return false;
    return true;
}

// Each press undoes one layer, from the topmost down, and the key is always used up. The reader is
// left only when nothing is open over the text.
bool HubController::escapeReader(ReadingTab& tab) {
    ReaderSession& session = tab.session();
    auto closeCard = [&] { return app_ && app_->closeCaptureCardInWindow(); };
    // With the source pane showing, a capture card closes first and the pane at the next press.
    // When the margin's focus is the larger view, that goes first, through the margin's own escape
    // below.
    if (session.sourcePane().showsSource() && !tab.margin().focus().is<MarginFocus::Larger>()) {
        if (!closeCard()) {
            motion_ = HubMotion::brief;
            session.sourcePane().closeSourcePane();
        }
        return true;
    }
    if (tab.margin().escape())
        return true;
    if (session.keysOpen()) {
        session.setKeysOpen(false);
        return true;
    }
    if (closeCard())
        return true;
    // Speed reading goes back to the other style first, except at the takeaways; otherwise
    // leaveReader() may still stop at the overview before the library.
    if (session.style() == ReaderSession::Style::speed &&
        session.phase() != ReaderSession::Phase::takeaways)
        session.toggleStyle();
    else
        leaveReader();
    return true;
}

// A letter whose conditions do not hold is not swallowed: it falls through to false, and the
// caller then tries the screen's own keys. Letters that depend on citations therefore do nothing
// here in a document without them.
bool HubController::readerLetter(const KeyPress& key, ReadingTab& tab) {
    ReaderSession& session = tab.session();
    MarginModel& margin = tab.margin();
    const Screen screen = session.screen();
    const bool pageStyle = session.style() == ReaderSession::Style::dizera;
    const bool onPage = screen == Screen::page;
    const bool citations = session.citations().has_value();
    if (key.key == Key::tab || isLetter(key, "r")) {
        session.toggleStyle();
        return true;
    }
    // Compared by the text typed and not by the letter, so it does not matter which key or
    // modifier produces the question mark.
    if (isTyped(key, "?") && pageStyle && onPage) {
        motion_ = HubMotion::brief;
        session.setKeysOpen(!session.keysOpen());
        return true;
    }
    if (isLetter(key, "g") && pageStyle) {
        motion_ = HubMotion::quick;
        toggleGuide(session);
        return true;
    }
    if (isLetter(key, "a") && pageStyle) {
        session.readAloud().toggle();
        return true;
    }
    if (isLetter(key, "h")) {
        margin.highlight();
        return true;
    }
    if (isLetter(key, "q")) {
        margin.ask();
        return true;
    }
    if (onPage) {
        // The actions capture locals by reference, which holds because the matching one runs
        // before this method returns.
        const std::pair<const char*, std::function<void()>> pageLetters[] = {
            {"e", [&] { margin.explain(); }},
            {"v", [&] { margin.draw(); }},
            {"f", [&] { margin.toggleLarger(key.shift); }},
            {"c", [&] { margin.toggleChat(); }},
            {"w", [&] { margin.change(); }},
        };
        for (const auto& [letter, act] : pageLetters)
            if (isLetter(key, letter)) {
                act();
                return true;
            }
    }
    if (isLetter(key, "s") && pageStyle && citations && screen != Screen::overview) {
        session.sourcePane().toggleSources();
        return true;
    }
    if (isLetter(key, "m") && onPage) {
        session.readingTime().markSectionRead();
        return true;
    }
    // With citations the brackets step through claims and stop here. Without them the key falls
    // through, and on a page pageScreenKey() uses the brackets to move between sections.
    if ((isLetter(key, "]") || isLetter(key, "[")) && pageStyle && citations) {
        session.sourcePane().stepClaim(isLetter(key, "]") ? 1 : -1);
        return true;
    }
    if (isLetter(key, "o")) {
        // Without a shown source the key is left unused; with one it is used up even if there is
        // no host to open it.
        const auto source = session.sourcePane().shownSource();
        if (!source)
            return false;
        if (app_)
            app_->openSource(*source);
        return true;
    }
    return false;
}

// The keys that read on from the recap and from an overview with a book outline, and
// the two that look back; answers none for every other key.
static std::optional<bool> readOnOrBack(const KeyPress& key, ReaderSession& session,
                                 const std::function<void()>& back) {
    switch (key.key) {
    case Key::space:
    case Key::enter:
    case Key::right:
    // Going to the session's own position leaves the recap or overview without losing the reader's
    // place.
    case Key::down: session.go(session.position()); return true;
    case Key::left:
    case Key::up: back(); return true;
    default: return std::nullopt;
    }
}

bool HubController::recapKey(const KeyPress& key, ReaderSession& session) {
    // An empty answer means the key was none of these and becomes false, unused.
    return readOnOrBack(key, session, [&] { session.openOverview(); }).value_or(false);
}

bool HubController::overviewScreenKey(const KeyPress& key, ReadingTab& tab) {
    ReaderSession& session = tab.session();
    if (session.outline())
        return readOnOrBack(key, session, [] {}).value_or(false);
    const std::optional<int> here = tab.sectionAtPosition();
    // With no section at the position, the arrows count from the first one.
    const int current = here.value_or(0);
    const int last = int(session.plan().sections.size()) - 1;
    const std::optional<int> choice = session.overviewChoice();
    switch (key.key) {
    case Key::space:
    case Key::enter:
    case Key::right:
        // When no section is picked to start from, reading goes on at the exact position and not
        // at a section's beginning.
        if (const auto start = sectionToStart(session.position(), here, choice))
            session.goToSection(*start);
        else
            session.go(session.position());
        return true;
    // Counts from the choice if there is one, else from the current section, and stops at the
    // first.
    case Key::up: session.setOverviewChoice(std::max(0, choice.value_or(current) - 1)); return true;
    case Key::down:
        // With five sections the last index is 4: from section 2 with no choice Down gives 3, and
        // at 4 it stays at 4. The outer bound gives 0 if there are no sections, where the last
        // index would be -1.
        session.setOverviewChoice(std::max(0, std::min(last, choice.value_or(current) + 1)));
        return true;
    case Key::left: return true;
    default: return false;
    }
}

bool HubController::pageScreenKey(const KeyPress& key, ReaderSession& session) {
    GuideState& guide = session.guide();
    const auto pace = guide.pace();
    // The guide is asked before the page's own keys, so while it is on Space and the vertical
    // arrows move it and do not scroll. Keys it does not want, such as Left and Right, go on to
    // the page below.
    if (pace == GuideState::Pace::steps) {
        if (key.key == Key::space || key.key == Key::down || key.key == Key::up) {
            motion_ = HubMotion::quick;
            if (key.key == Key::up)
                guide.previousLine();
            else
                guide.nextLine();
            return true;
        }
    } else if (pace == GuideState::Pace::timed) {
        // At the timed pace the arrows change the speed, Up by +1 and Down by -1, and Space stops
        // or starts the guide.
        if (key.key == Key::up || key.key == Key::down) {
            guide.stepSpeed(key.key == Key::up ? 1 : -1);
            return true;
        }
        if (key.key == Key::space) {
            if (guide.playing())
                guide.stop();
            else
                guide.start();
            return true;
        }
    }
    if (isTyped(key, "]") || isTyped(key, "[")) {
        if (isTyped(key, "]"))
            session.nextSection();
        else
            session.previousSection();
        return true;
    }
    switch (key.key) {
    case Key::space:
        if (key.shift)
            session.pageUp();
        else
            session.pageDown();
        return true;
    case Key::right: session.pageDown(); return true;
    case Key::left: session.pageUp(); return true;
    case Key::down: session.scrollLines(1); return true;
    case Key::up: session.scrollLines(-1); return true;
    case Key::home: session.previousSection(); return true;
    case Key::enter:
        // Enter continues only from a card; during ordinary reading it is left unused.
        if (session.phase() != ReaderSession::Phase::card)
            return false;
        session.continueReading();
        return true;
    default: return false;
    }
}

} // namespace lumera
