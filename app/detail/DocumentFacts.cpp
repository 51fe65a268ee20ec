/*
 * Builds the facts under a document's title: a line of type, length and date, an alert when one
 * applies, and detail rows when unfolded. The FactsText functions turn the inputs into words
 * without touching a widget, and the constructor calls them and lays the results out from top to
 * bottom. The block has no way to refresh itself: the More button only asks the host to flip its
 * flag, and a new block must be built to show the result. alertLine() and detailRows() depend on
 * each other, so that the same trouble is not told twice.
 */
#include "detail/DocumentFacts.h"

#include "Library/Store/DocumentType.h"
#include "detail/DocumentDetailHost.h"
#include "style/LibraryWords.h"
#include "reader/ModelChoice.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/Pressable.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

namespace {

const QString dot = QStringLiteral(" \u00B7 ");

Date today() { return Date::fromQDateTime(QDateTime::currentDateTimeUtc()); }

// A plain control of the facts line: its words in the line's caps style, and for the
// toggle a chevron that points down while the details are open.
class FactsButton : public Pressable {
public:
    FactsButton(const QString& words, bool chevron, QWidget* parent)
        : Pressable(parent), words(words), chevron(chevron) {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The description tells assistive tools what the chevron shows by its direction. The size does
    // not depend on the state, so a repaint is enough.
    void setOpen(bool open) {
        opened = open;
        setAccessibleDescription(open ? QStringLiteral("Open") : QStringLiteral("Folded"));
        update();
    }
    // The chevron takes a square as wide as the type size, after a gap of 2. With words 30 wide
    // and type size 11 the width is 30 + 2 + 11 = 43. paintEvent() places its box by the same
    // sums, so the two must change together.
    QSize sizeHint() const override {
        const TextStyle style = TextStyle::caps();
        const double side = chevron ? style.size : 0;
        return QSize(int(std::ceil(style.width(words) + (chevron ? 2 + side : 0))),
                     int(std::ceil(style.line)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TextStyle style = TextStyle::caps();
        const QColor colour = Palette::color(Palette::muted, hovering() ? 1.0 : 0.92);
        const double textWidth = style.width(words);
        style.draw(painter, QRectF(0, 0, textWidth + 1, height()), words,
                   hovering() ? Palette::color(Palette::ink) : colour);
        if (!chevron) return;
        const double side = style.size;
        const QRectF box(textWidth + 2, (height() - side) / 2, side, side);
        painter.save();
        // The origin moves to the middle of the box so that the chevron turns in place. Positive
        // angles turn clockwise on screen, so 90 brings the right-pointing icon to point down.
        painter.translate(box.center());
        painter.rotate(opened ? 90 : 0);
        Icons::draw(painter, QRectF(-side / 2, -side / 2, side, side), QStringLiteral("chevron.right"),
                    colour, side);
        painter.restore();
    }

private:
    QString words;
    bool chevron;
    bool opened = false;
};

} // namespace

namespace FactsText {

QString typeLabel(const Source& source) {
    // Each listed type returns, so the line after the switch is reached only by a value outside
    // the list.
    switch (DocumentType(source).value()) {
    case DocumentType::article: return QStringLiteral("Article");
    case DocumentType::pdf: return QStringLiteral("PDF");
    case DocumentType::markdown: return QStringLiteral("Markdown");
    case DocumentType::document: return QStringLiteral("Document");
    case DocumentType::aiChat: return QStringLiteral("AI chat");
    case DocumentType::note: return QStringLiteral("Note");
    case DocumentType::page: return QStringLiteral("Page");
    }
    return QStringLiteral("Document");
}

// Only exactly one takes the singular; an empty document reads "0 words".
QString length(int words) {
    if (words == 1) return QStringLiteral("1 word");
    return QLocale().toString(words) + QStringLiteral(" words");
}

// The last opening wins over the date added, and the verb is chosen by the same test, so the two
// agree. Only the day label is lowered, as it follows the verb within the phrase.
QString dateFact(const LibrarySummary& summary, const Date& now, const Calendar& calendar) {
    const bool opened = summary.lastOpenedAt.has_value();
    return (opened ? QStringLiteral("Opened ") : QStringLiteral("Added ")) +
           dayLabel(summary.lastOpenedAt.value_or(summary.createdAt), now, calendar).toLower();
}

QString line(const LibrarySummary& summary, int highlights, const Date& now,
             const Calendar& calendar) {
    QString text = typeLabel(summary.source) + dot + length(summary.wordCount) + dot +
                   dateFact(summary, now, calendar);
    // Zero highlights add neither words nor separator, so the line never ends in a dangling dot.
    if (highlights == 1)
        text += dot + QStringLiteral("1 highlight");
    else if (highlights > 1)
        text += dot + QString::number(highlights) + QStringLiteral(" highlights");
    return text;
}

QString notesLabel(int notes) {
    return (notes == 1 ? QStringLiteral("1 note") : QString::number(notes) + QStringLiteral(" notes")) +
           QStringLiteral(" \u2193");
}

namespace {
// The recorded source is preferred, with the summary's as the fallback. The result refers into
// `input`, so it must not be kept longer than that.
const Source& fileSource(const FactsInput& input) {
    return input.recordedSource ? *input.recordedSource : input.summary.source;
}
} // namespace

// The claims are tested first, and when none checked out the source state is not looked at.
// Otherwise only the three states named below raise an alert; detailRows() relies on an empty
// result here to decide on its Source row.
std::optional<QString> alertLine(const FactsInput& input, const Calendar& calendar) {
    if (input.page && input.page->claims) {
        const ClaimTotals totals = ClaimTotals::of(*input.page->claims);
        if (totals.noneVerified()) return QStringLiteral("None checked out · ") + totals.line();
    }
    if (!input.sourceState) return std::nullopt;
    using Case = SourceFreshness::State::Case;
    const Case which = input.sourceState->which;
    if (which != Case::changed && which != Case::gone && which != Case::unknown) return std::nullopt;
    return SourceFreshness::line(*input.sourceState, fileSource(input), calendar);
}

// A generated page is described by its provider, model and reading, and returns early. Everything
// else gets its type and a place, taken from the first that exists: the web host, the app, then
// the general source label.
QString fromLine(const FactsInput& input) {
    if (input.page && input.page->generated) {
        const GeneratedPage& written = *input.page->generated;
        // No separator is left hanging when the page says nothing of what it read.
        const QString read = written.readLine();
        return written.provider + dot + ModelChoice::displayName(written.model) + (read.isEmpty() ? QString() : dot + read);
    }
    const Source& source = input.summary.source;
    QString place;
    // An address can lack a host, as one for a local file does, and then the app or label is used.
    // The encoded form gives an international host in its ASCII spelling.
    if (source.url && !source.url->host(QUrl::FullyEncoded).isEmpty()) {
        place = source.url->host(QUrl::FullyEncoded);
        if (place.startsWith(QStringLiteral("www."))) place = place.mid(4);
    } else if (source.app) {
        place = *source.app;
    } else {
        place = sourceLabel(source);
    }
    const QString value = typeLabel(source) + dot + place;
    return source.isPartial() ? QStringLiteral("Part of an item · ") + value : value;
}

// Gives the project's name, then the folder path if the document sits in a folder. The separator
// is added only when both sides have text, so an unnamed project shows just the path.
QString projectLine(const QUuid& document, const std::vector<Project>& projects) {
    const auto home = Project::home(document, projects);
    if (!home) return {};
    QString text = home->name;
    if (const auto folder = home->folder(document)) {
        const QString path = home->path(*folder);
        if (!path.isEmpty()) text += (text.isEmpty() ? QString() : dot) + path;
    }
    return text;
}

// Rows appear in the order they are added here. From is added without a condition, so the list is
// never empty.
std::vector<DetailProperty> detailRows(const FactsInput& input, const std::vector<Project>& projects,
                                       const Calendar& calendar) {
    std::vector<DetailProperty> rows;
    const auto add = [&](const QString& label, const QString& value) {
        rows.push_back({label, value, false, false, true});
    };
    // One section is no division worth a row: a count of 1 adds nothing, a count of 2 adds "2".
    if (input.sections && *input.sections >= 2)
        add(QStringLiteral("Sections"), QString::number(*input.sections));
    if (input.page && input.page->claims) {
        const ClaimTotals totals = ClaimTotals::of(*input.page->claims);
        // When none were verified, alertLine() already shows these same totals, so the row is left
        // out.
        if (totals.count() > 0 && !totals.noneVerified())
            add(QStringLiteral("Citations"), totals.line());
    }
    if (input.freshness) {
        // The label follows what the page was generated from. A document without generation data
        // gets "Cited lines" too.
        const bool documents = input.page && input.page->generated && input.page->generated->documents;
        add(documents ? QStringLiteral("Cited sources") : QStringLiteral("Cited lines"),
            input.freshness->line());
    }
    // Shown only when there is no alert, which would otherwise repeat the same sentence for a
    // changed, gone or unknown source.
    if (input.sourceState && !alertLine(input, calendar))
        if (const auto sentence = SourceFreshness::line(*input.sourceState, fileSource(input), calendar))
            add(QStringLiteral("Source"), *sentence);
    add(QStringLiteral("From"), fromLine(input));
    if (const QString project = projectLine(input.summary.id, projects); !project.isEmpty())
        add(QStringLiteral("Project"), project);
    return rows;
}

// Goes through the whole list once, so the order of the highlights does not matter.
int highlightCount(const QUuid& document, const std::vector<Highlight>& highlights) {
    return int(std::count_if(highlights.begin(), highlights.end(),
                             [&](const Highlight& h) { return h.documentID == document; }));
}

} // namespace FactsText

// `input` is read only during construction. The host pointer is kept by the More button's click
// handler, so the host must outlive this widget; `onNotes` is copied into its handler.
DocumentFacts::DocumentFacts(const FactsInput& input, DocumentDetailHost* host,
                             std::function<void()> onNotes, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("DocumentFacts"));
    const Calendar calendar = Calendar::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    facts = new StyledLabel(&TextStyle::caps, Palette::muted, this);
    facts->setObjectName(QStringLiteral("FactsLine"));
    // A narrow head takes the facts on two lines rather than cutting out their middle.
    facts->setMaximumLines(2);
    const int highlights = host ? FactsText::highlightCount(input.summary.id, host->highlights()) : 0;
    facts->setText(FactsText::line(input.summary, highlights, today(), calendar));
    QSizePolicy wraps(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag the layout would not ask how tall the label is at its width, and a second
    // line could lack room.
    wraps.setHeightForWidth(true);
    facts->setSizePolicy(wraps);
    row->addWidget(facts, 0, Qt::AlignVCenter);
    // Each call makes its own dot label. It is called just before a control is added, so a dot
    // always has something after it.
    const auto separator = [&] {
        auto* mark = new StyledLabel(&TextStyle::caps, Palette::muted, this);
        mark->setText(QStringLiteral("·"));
        row->addWidget(mark, 0, Qt::AlignVCenter);
    };
    // The notes button needs both a count and somewhere to go. The separator is inside the
    // condition so that it disappears with the button.
    if (input.notes >= 1 && onNotes) {
        separator();
        auto* notes = new FactsButton(FactsText::notesLabel(input.notes), false, this);
        notes->setObjectName(QStringLiteral("FactsNotes"));
        // The visible label ends in an arrow, so the accessible name spells out the count in words
        // alone.
        notes->setAccessibleName(QStringLiteral("Notes, ") +
                                 (input.notes == 1 ? QStringLiteral("1 note")
                                                   : QString::number(input.notes) + QStringLiteral(" notes")));
        notes->setAccessibleDescription(QStringLiteral("Goes to the list"));
        connect(notes, &Pressable::clicked, this, [onNotes] { onNotes(); });
        row->addWidget(notes, 0, Qt::AlignVCenter);
    }
    separator();
    auto* more = new FactsButton(QStringLiteral("More"), true, this);
    more->setObjectName(QStringLiteral("FactsMore"));
    more->setAccessibleName(QStringLiteral("More"));
    // The host's flag is read once, here. Without a host the button starts folded and no click
    // handler is connected.
    more->setOpen(host && host->showsHeadDetails());
    if (host) connect(more, &Pressable::clicked, this, [host] { host->toggleHeadDetails(); });
    row->addWidget(more, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the facts and buttons together on the left.
    row->addStretch(1);
    column->addLayout(row);

    // alertLabel stays null when there is no alert, and alert() reads that as none. The spacing is
    // added with the label, so no gap is left without it.
    if (const auto alert = FactsText::alertLine(input, calendar)) {
        alertLabel = new StyledLabel(&TextStyle::small, Palette::ink, this);
        alertLabel->setObjectName(QStringLiteral("DocumentAlert"));
        alertLabel->setMaximumLines(6);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        policy.setHeightForWidth(true);
        alertLabel->setSizePolicy(policy);
        alertLabel->setText(*alert);
        column->addSpacing(8);
        column->addWidget(alertLabel);
    }
    // The rows are worked out only while unfolded. A null `details` means folded, which is what
    // showsDetails() tests.
    if (host && host->showsHeadDetails()) {
        details = new DetailProperties(true, FactsText::detailRows(input, host->projects(), calendar), this);
        column->addSpacing(12);
        column->addWidget(details);
    }
}

QString DocumentFacts::factsText() const { return facts->text(); }

std::optional<QString> DocumentFacts::alert() const {
    return alertLabel ? std::optional<QString>(alertLabel->text()) : std::nullopt;
}

bool DocumentFacts::showsDetails() const { return details != nullptr; }

} // namespace lumera
