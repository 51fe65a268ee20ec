/*
 * Builds the top of an open document's overview, and the gist, as widgets filled once in their
 * constructors. Neither widget listens to the session, so a view holding a head makes a new one
 * when a field accepted by shows() changes. The texts come from static functions that need only a
 * session or a state, so they can be worked out without a widget. relativeTime() stands apart from
 * the widgets and turns two dates into words.
 */
#include "panes/DocumentHead.h"
#include "panes/PaneParts.h"
#include "reader/ReaderSettings.h"

#include "Library/Projects/SourceFreshness.h"
#include "Platform/Calendar.h"
#include "style/Labels.h"

#include <QLocale>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace {
TextStyle titleStyle() {
    TextStyle style = TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 40, 46, 380);
    style.tracking = -0.016;
    return style;
}
TextStyle questionStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 17, 24, 400, true);
}
QString kindWord(const Document& document) {
    // A generated document is a page whatever its source kind says, so this test comes before the
    // switch.
    if (document.generated)
        return QStringLiteral("Page");
    switch (document.source.kind) {
    case Source::Kind::selection: return QStringLiteral("Selection");
    case Source::Kind::file: return QStringLiteral("File");
    case Source::Kind::web: return QStringLiteral("Web page");
    case Source::Kind::paste: return QStringLiteral("Pasted text");
    case Source::Kind::research: return QStringLiteral("Research");
    }
    // Reached for a value outside the listed kinds. The switch has no default, so a compiler can
    // warn when a kind is added.
    return QStringLiteral("Document");
}
} // namespace

QString DocumentHead::facts(const ReaderSession& session) {
    // One section reads "1 section"; none reads "0 sections".
    const int sections = int(session.plan().sections.size());
    return kindWord(session.item().document) + QStringLiteral(" · ") +
           QLocale().toString(session.plan().wordCount()) + QStringLiteral(" words · ") +
           QString::number(sections) + (sections == 1 ? QStringLiteral(" section")
                                                      : QStringLiteral(" sections"));
}

// The claims outrank the source: when none is verified, that line is returned and the source's
// state is not looked at.
std::optional<QString> DocumentHead::alertLine(const ReaderSession& session) {
    const Document& document = session.item().document;
    if (const auto totals = document.claimTotals(); totals && totals->noneVerified())
        return QStringLiteral("None checked out · ") + totals->line();
    const auto& state = session.sourceState();
    if (!state)
        return std::nullopt;
    using Case = SourceFreshness::State::Case;
    // An unknown state is no flag but still gets a line; other unflagged states stay silent.
    if (!state->isFlag() && state->which != Case::unknown)
        return std::nullopt;
    return SourceFreshness::line(*state, document.source, Calendar::current());
}

bool DocumentHead::shows(ReaderSession::Field field) {
    using Field = ReaderSession::Field;
    return field == Field::item || field == Field::plan || field == Field::sourceState;
}

DocumentHead::DocumentHead(const ReaderSession& session, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DocumentHead"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const Document& document = session.item().document;
    auto* title = new StyledLabel(&titleStyle, Palette::strong, this);
    wrapping(title, 4);
    title->setText(document.title);
    title->setAccessibleDescription(QStringLiteral("Heading"));
    column->addSpacing(4);
    column->addWidget(title);
    // Trimming serves the test alone, so a question of nothing but spaces adds no label; the label
    // gets the text untrimmed.
    if (document.generated && !document.generated->question.trimmed().isEmpty()) {
        auto* question = new StyledLabel(&questionStyle, Palette::secondary, this);
        wrapping(question, 12);
        question->setText(document.generated->question);
        column->addSpacing(8);
        column->addWidget(question);
    }
    auto* line = new StyledLabel(&TextStyle::caps, Palette::secondary, this);
    line->setText(facts(session));
    column->addSpacing(8);
    column->addWidget(line);
    if (const auto alert = alertLine(session)) {
        auto* warning = new StyledLabel(&TextStyle::small, Palette::ink, this);
        warning->setObjectName(QStringLiteral("DocumentAlert"));
        wrapping(warning, 6);
        warning->setText(*alert);
        column->addSpacing(8);
        column->addWidget(warning);
    }
}

ReadWithClaudeState readWithClaudeState(const ReadingPanesHost* host) {
    // Without a host the setting tells on from off and no more, so nothingConnected can't come
    // from this fallback.
    if (host)
        return host->readWithClaudeState();
    return ReaderSettings::readsWithClaude(QSettings())
               ? ReadWithClaudeState::connected
               : ReadWithClaudeState::off;
}

std::optional<QString> DocumentGist::waitingLine(ReadWithClaudeState state) {
    switch (state) {
    case ReadWithClaudeState::off: return QStringLiteral("Read with AI is off");
    case ReadWithClaudeState::nothingConnected: return QStringLiteral("Nothing connected");
    case ReadWithClaudeState::connected: return std::nullopt;
    }
    return std::nullopt;
}

DocumentGist::DocumentGist(const ReaderSession& session, ReadWithClaudeState state, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("DocumentGist"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const auto salience = session.currentSalience();
    // A takeaways list, even an empty one, means Claude has read the document.
    const std::optional<QString> waiting =
        salience && salience->takeaways ? std::nullopt : waitingLine(state);
    const std::optional<QString> gist = salience ? salience->gist : std::nullopt;
    // Leaves empty_ true and the column without labels; the caller is expected to ask empty()
    // before placing the widget.
    if (!gist && !waiting)
        return;
    empty_ = false;
    column->addWidget(new ClaudeLabel(QStringLiteral("Gist"), false, this));
    auto* text = new StyledLabel(
        [] { return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 17, 26, 400, true); },
        gist ? Palette::pageText : Palette::secondary, this);
    if (gist)
        wrapping(text, 40);
    // The early return above guarantees that one of the two holds a value here.
    text->setText(gist ? *gist : *waiting);
    column->addWidget(text);
}

QString relativeTime(const Date& date, const Date& now) {
    // Under an hour the elapsed seconds decide; from there on calendar days in local time do. From
    // 23:30 to 00:15 is "45 minutes ago", but from 22:00 to 00:15 is "yesterday", though only 2
    // hours 15 minutes passed.
    const double seconds = now.sinceReference - date.sinceReference;
    const auto count = [](long long n, const char* unit) {
        return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(unit) +
               (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" ago");
    };
    // A date ahead of now gives negative seconds and lands here too.
    if (!std::isfinite(seconds) || seconds < 60)
        return QStringLiteral("just now");
    if (seconds < 3600)
        return count((long long)(seconds / 60), "minute");
    const QDate day = QDateTime::fromSecsSinceEpoch(qint64(date.unixSeconds())).date();
    const QDate today = QDateTime::fromSecsSinceEpoch(qint64(now.unixSeconds())).date();
    const qint64 days = day.daysTo(today);
    // The minutes branch has taken everything under 3600 seconds, so the count is at least 1.
    if (days == 0)
        return count((long long)(seconds / 3600), "hour");
    if (days == 1)
        return QStringLiteral("yesterday");
    if (days < 7)
        return count(days, "day");
    // Days 7 to 13 are "last week"; 14 / 7 gives "2 weeks ago" and 30 / 7 gives 4.
    if (days < 31)
        return days < 14 ? QStringLiteral("last week") : count(days / 7, "week");
    // Days 31 to 60 are "last month". The limit of 61 makes the first division 61 / 30 = 2, so "1
    // month ago" never appears.
    if (days < 365)
        return days < 61 ? QStringLiteral("last month") : count(days / 30, "month");
    return days < 730 ? QStringLiteral("last year") : count(days / 365, "year");
}

} // namespace lumera
