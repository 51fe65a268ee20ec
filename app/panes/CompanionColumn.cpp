/*
 * Shows one body of widgets at a time beside a reader, chosen from the session's state. content()
 * maps that state to a Content value, and rebuild() throws the old body away and lays out a new
 * one for it. Changes in the session, its marking and the host's notes all lead back to rebuild(),
 * so no widget in the body is updated in place. shown_ keeps the last choice and lets the handlers
 * skip changes the present body does not draw.
 */
#include "panes/CompanionColumn.h"

#include "panes/NoteLists.h"
#include "panes/PaneParts.h"
#include "panes/ReadingPanesHost.h"
#include "panes/PaneScroll.h"
#include "reader/ReaderMarking.h"
#include "style/Labels.h"
#include "style/Settle.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumera {

namespace CompanionKeys {

KeyRows list(bool citations) {
    KeyRows rows{{"Drag", "Select words"},
                 {"3 clicks", "A sentence"},
                 {"E", "Explain"},
                 {"Q", "Ask"},
                 {"V", "Visualize"},
                 {"F", "Figure, full size"},
                 {"H", "Highlight"},
                 {"C", "Chat"},
                 {"Shift+Ctrl+.", "Text only"},
                 {"Space", "Next"},
                 {"←", "Back"},
                 {"G", "Guide"},
                 {"A", "Read aloud"},
                 {"R", "Speed read"},
                 {"M", "Mark section read"}};
    // These two rows go before the closing ones, so Esc and Ctrl+[ stay last with or without
    // citations.
    if (citations) {
        rows.push_back({"S", "Source"});
        rows.push_back({"[ ]", "Citations"});
    }
    rows.push_back({"Esc", "Close what is out, then leave"});
    rows.push_back({"Ctrl+[", "Leave"});
    return rows;
}

KeyRows listHint() { return {{"?", "Close"}}; }

// The position decides the word: 0 gives "Begin", 120 gives "Resume". That is why the column
// rebuilds on position changes while the overview shows.
KeyRows overviewHints(int position) {
    return {{"↩", position <= 0 ? "Begin" : "Resume"}, {"↑ ↓", "Choose a section"}};
}

} // namespace CompanionKeys

KeyGrid::KeyGrid(const KeyRows& rows, QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 4);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    int at = 0;
    for (const auto& [key, label] : rows) {
        auto* keyText = new StyledLabel(&TextStyle::caps, Palette::strong, this);
        // The key text is kept whole, since a shortened key name would be useless.
        keyText->setElide(Qt::ElideNone);
        keyText->setText(key);
        auto* what = new StyledLabel(&TextStyle::small, Palette::marginMuted, this);
        what->setText(label);
        grid->addWidget(keyText, at, 0, Qt::AlignLeft);
        grid->addWidget(what, at, 1, Qt::AlignLeft);
        ++at;
    }
    // Spare width goes to the labels, which keeps the key column as narrow as its widest key.
    grid->setColumnStretch(1, 1);
    setAccessibleName(QString());
}

// The order of the tests is the precedence. Open keys win only on the page screen, so an overview
// stays an overview even with keysOpen() set. The takeaways phase is tested before the page screen
// and so replaces the margin there.
CompanionColumn::Content CompanionColumn::content(const ReaderSession& session) {
    const auto screen = session.screen();
    if (session.keysOpen() && screen == ReaderSession::Screen::page)
        return Content::keys;
    if (screen == ReaderSession::Screen::overview)
        return Content::overview;
    if (session.phase() == ReaderSession::Phase::takeaways)
        return Content::takeaway;
    if (screen == ReaderSession::Screen::page)
        return Content::margin;
    return Content::none;
}

CompanionColumn::CompanionColumn(ReaderSession& session, QWidget* parent,
                                         ReadingPanesHost* host)
    : QWidget(parent), session_(&session), host_(host) {
    setObjectName(QStringLiteral("HubCompanionReading"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 52, 20, 12);
    // Position is heeded only under the overview, whose hint depends on it; rebuilding the other
    // bodies for each move of the reader would be wasted work. Citations matter because the key
    // list gains two rows with them.
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        using Field = ReaderSession::Field;
        if (field == Field::keysOpen || field == Field::phase || field == Field::style ||
            field == Field::showsOverview || field == Field::showsPreviously ||
            (field == Field::position && shown_ == Content::overview) || field == Field::citations)
            rebuild();
    });
    // The overview swaps the marking note for the document's notes when this flips.
    connect(&session.marking(), &ReaderMarking::summaryWaitingChanged, this,
            &CompanionColumn::rebuild);
    if (host_)
        host_->onNotesChange(session, this, [this] {
            // Notes are listed in the overview only, so a change elsewhere waits for the rebuild
            // that opens it.
            if (shown_ == Content::overview)
                rebuild();
        });
    rebuild();
}

// Once the session is gone this returns early and the last body stays up. Otherwise the new body
// is made from nothing, so scroll positions and other widget state inside the old one do not
// survive.
void CompanionColumn::rebuild() {
    if (!session_)
        return;
    ReaderSession& session = *session_;
    // Deleting the body takes its children with it and removes it from the column's layout, which
    // leaves room for the new one. On the first call the pointer is null and nothing happens.
    delete body_;
    body_ = new QWidget(this);
    layout()->addWidget(body_);
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Set before the widgets are built, so shown() already answers for the new body.
    shown_ = content(session);
    switch (shown_) {
    case Content::keys: {
        auto* scroll = paneScroll(body_);
        // Made without a parent, because setWidget() below takes ownership.
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 59, 0, 0);
        column->setSpacing(12);
        auto* title = new Label12(QStringLiteral("Keys"), Palette::marginMuted, list);
        title->setAccessibleDescription(QStringLiteral("Heading"));
        column->addWidget(title);
        column->addWidget(new KeyGrid(CompanionKeys::list(session.citations().has_value()), list));
        column->addStretch(1);
        // This call also switches on the list's background fill, so the fill can only be turned
        // off after it.
        scroll->setWidget(list);
        // The scroll area fills what it holds; the list lies on the desk like the hints.
        list->setAutoFillBackground(false);
        // The stretch gives the scroll area the spare height and holds the closing hint at the
        // bottom.
        stack->addWidget(scroll, 1);
        stack->addWidget(new KeyGrid(CompanionKeys::listHint(), body_));
        break;
    }
    case Content::overview: {
        stack->addSpacing(59);
        // A summary being waited for takes precedence: notes are not even asked for until it is
        // done.
        if (session.marking().summaryWaiting()) {
            auto* note = new QWidget(body_);
            auto* lines = new QVBoxLayout(note);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(0);
            lines->addWidget(new ClaudeLabel(QStringLiteral("Marking"), true, note));
            // `above` is the space before a label, so a caption sits 4 over its own text and the
            // second pair starts 18 below the first.
            const auto add = [&](StyledLabel::StyleMaker style, Palette::Member color,
                                 const QString& words, int above) {
                auto* label = new StyledLabel(std::move(style), color, note);
                wrapping(label, 4);
                label->setText(words);
                lines->addSpacing(above);
                lines->addWidget(label);
            };
            add(&TextStyle::caps, Palette::secondary, QStringLiteral("Sent once"), 30);
            add(&PaneStyles::note, Palette::pageText, QStringLiteral("The text"), 4);
            add(&TextStyle::caps, Palette::secondary, QStringLiteral("Back"), 18);
            add(&PaneStyles::note, Palette::pageText, QStringLiteral("Sections, gist, takeaways"), 4);
            note->setAccessibleName(QStringLiteral("Marking. Sent once: the text. Back: sections, gist, takeaways"));
            stack->addWidget(note);
            stack->addStretch(1);
        } else if (auto threads = host_ ? host_->noteThreads(session) : std::vector<MarginThread>();
                   !threads.empty()) {
            // The list's callbacks can run after the session has gone. The guarded pointer then
            // makes a thread's place empty and a click do nothing. The host is held as a plain
            // pointer and has to outlive the list.
            QPointer<ReaderSession> reading(&session);
            ReadingPanesHost* host = host_;
            auto* notes = new MarginNotesList(
                std::move(threads),
                [reading](const MarginThread& thread) {
                    return reading ? NoteWords::place(reading->plan(), thread) : std::nullopt;
                },
                [reading, host](const MarginThread& thread) {
                    if (reading)
                        host->goToNote(*reading, thread);
                },
                body_);
            stack->addWidget(notes, 1);
            Settle::apply(notes, 0);
        } else {
            // Without a host or without notes, an empty stretch takes the list's part and keeps
            // the hints at the bottom.
            stack->addStretch(1);
        }
        stack->addWidget(new KeyGrid(CompanionKeys::overviewHints(session.position()), body_));
        break;
    }
    // These three leave the body blank; they remain distinct values so that shown() can tell them
    // apart.
    case Content::takeaway:
    case Content::margin:
    case Content::none: stack->addStretch(1); break;
    }
    // A widget created under a parent already on screen starts hidden, so a rebuild has to show
    // the new body itself.
    body_->show();
}

} // namespace lumera
