/*
 * Lets reader tests run on a stored document opened on its page, with no sound, no animation and
 * no real application window. A test asks onPage for a session, builds its widgets over it with
 * AidsPanesHost standing in for the application, and drives them through hover and click. SetUp
 * writes the shared appearance and typography before each test, so reading size, spacing and
 * motion do not depend on which test ran before.
 */
#pragma once

#include "../reader/ReaderTestSupport.h"
#include "Speech/SpeechEngine.h"
#include "panes/ReadingPanesHost.h"
#include "reader/GuideState.h"
#include "reader/ReadAloud.h"
#include "style/Appearance.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

namespace lumera::testing {

// A voice that speaks nothing, so read aloud can be switched without sound.
class QuietVoice : public SpeechEngine {
public:
    void speak(const std::vector<QString>&) override {}
    void stop() override {}
};

// The window around the reading panes, with panes that fold when asked.
class AidsPanesHost : public ReadingPanesHost {
public:
    // Read afresh at each foldsPanes call, so a test may switch it after the host has been handed
    // over.
    bool folds = false;
    std::optional<LibrarySummary> nextDocument(const QUuid&) const override { return std::nullopt; }
    void openDocument(const QUuid&) override {}
    void leaveReader() override {}
    std::optional<QString> homeProject(const QUuid&) const override { return std::nullopt; }
    bool foldsPanes() const override { return folds; }
    bool showsCompanionColumn() const override { return true; }
    std::vector<MarginThread> noteThreads(const ReaderSession&) const override { return {}; }
    void goToNote(const ReaderSession&, const MarginThread&) override {}
    void onNotesChange(const ReaderSession&, QObject*, std::function<void()>) override {}
    ReadingDesk readingDesk() const override {
        ReadingDesk desk;
        desk.measure = 620;
        desk.notes = 360;
        return desk;
    }
    ReadWithClaudeState readWithClaudeState() const override { return ReadWithClaudeState::off; }
    void onReadWithClaudeChange(QObject*, std::function<void()>) override {}
};

// A stored three-section document open on its page, with a quiet voice.
class AidsTest : public ReaderStoreTest {
protected:
    Document doc = sectionedDocument();
    LibraryEntry entry = stored(doc);

    void SetUp() override {
        AppearanceState::shared().setReduceMotion(true);
        Typography::shared().setReadingSize(15);
        Typography::shared().setWideSpacing(false);
    }
    // The quiet voice goes in before the size and the jump to the first section, so read aloud
    // never finds another voice in the session a test gets. The caller owns the session.
    std::unique_ptr<ReaderSession> onPage(QSizeF pane = {1000, 700}) {
        auto session = open(doc.id);
        session->readAloud().useVoice(std::make_unique<QuietVoice>());
        session->setPaneSize(pane);
        session->goToSection(0);
        return session;
    }
    // Sends the event straight to the widget, so its handlers have run when this returns and the
    // real pointer plays no part.
    static void hover(QWidget* widget, bool inside) {
        if (inside) {
            QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
            QApplication::sendEvent(widget, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(widget, &leave);
        }
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2)); }
};

} // namespace lumera::testing
