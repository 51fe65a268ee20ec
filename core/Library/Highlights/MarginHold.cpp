/*
 * Turns the reason for a hold into the text and buttons shown for it. line picks the wording by
 * the variant's current case and leaves the blocked case to readsLine, which can also be called on
 * its own with a MemoryHold. The buttons carry an Answer value and do nothing themselves.
 */
#include "Library/Highlights/MarginHold.h"

#include "Platform/ListPhrase.h"
#include "Platform/Overloaded.h"

#include <algorithm>

namespace lumera {

namespace {

using Answer = MarginLine::Answer;
using Button = MarginLine::Button;

// Each kind once, where it was first found; canonically equal texts are one kind.
std::vector<QString> distinct(const std::vector<QString>& kinds) {
    std::vector<QString> kept;
    std::vector<QString> seen;
    for (const QString& kind : kinds) {
        // An accented letter can be one code point or a letter plus a combining mark; normalizing
        // makes the two compare equal. The list returned keeps the first spelling as it came.
        const QString canonical = kind.normalized(QString::NormalizationForm_C);
        if (std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);
        kept.push_back(kind);
    }
    return kept;
}

} // namespace

Button Button::notNow() {
    return {QStringLiteral("Not now"), Answer::dismiss};
}

MarginLine readsLine(MemoryHold hold) {
    QString text;
    // There is no default, so a new MemoryHold value needs its own case here, or the line would
    // have an empty text.
    switch (hold) {
    case MemoryHold::aiOff:
        text = QStringLiteral("Read with AI is off");
        break;
    case MemoryHold::nothingConnected:
        text = QStringLiteral("Nothing connected");
        break;
    case MemoryHold::notSignedIn:
        text = QStringLiteral("Claude Code is not signed in");
        break;
    }
    return {text, {QStringLiteral("Settings"), Answer::settings}, Button::notNow()};
}

MarginLine MarginHold::line() const {
    // visit needs a handler for every alternative, so a case added to the variant does not compile
    // until it has a line here.
    return std::visit(
        Overloaded{
            [](const Blocked& held) { return readsLine(held.hold); },
            [](const Secret& held) {
                // The first button is the one that does not send; sending takes the second.
                return MarginLine{listPhrase(distinct(held.kinds)) +
                                      QStringLiteral(" in this text. Not sent."),
                                  {QStringLiteral("Don\u2019t send"), Answer::dismiss},
                                  Button{QStringLiteral("Send anyway"), Answer::sendAnyway}};
            },
            [](const Failed& held) {
                return MarginLine{held.sentence,
                                  {QStringLiteral("Try again"), Answer::tryAgain},
                                  Button::notNow()};
            },
            [](const Unanswered&) {
                return MarginLine{QStringLiteral("Not answered."),
                                  {QStringLiteral("Try again"), Answer::tryAgain},
                                  Button::notNow()};
            },
            [](const NothingToRead&) {
                // The one line without a second button, so anything showing these lines must cope
                // with none.
                return MarginLine{QStringLiteral("Nothing to read this from. Nothing was sent."),
                                  {QStringLiteral("Dismiss"), Answer::dismiss},
                                  std::nullopt};
            },
        },
        which);
}

} // namespace lumera
