// A window showing one section of a sample document on the page, for the accessibility test:
// the canvas must read as a text area named "Section" over AT-SPI.

#include "canvas/SectionPage.h"
#include "reader/ReaderSession.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

using namespace lumera;

namespace {

Document sample() {
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("Tides");
    made.source.kind = Source::Kind::paste;
    const QStringList paragraphs{
        QStringLiteral("The harbour wakes before the town does. Boats knock against the quay while the "
                       "water turns from grey to silver."),
        QStringLiteral("Fishermen read the tide the way others read a clock. They know when the channel "
                       "opens and when it closes again."),
    };
    int n = 0;
    // The counter goes up before it is formatted, so the two blocks get the ids "b1" and "b2".
    for (const QString& text : paragraphs)
        made.blocks.push_back(Block{QStringLiteral("b%1").arg(++n), Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
    return made;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Declared first so that it is destroyed last: the settings file inside it is in use until the
    // session and the page are gone. It also keeps the test away from the user's own settings.
    QTemporaryDir folder;
    auto settings = std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    ReaderSession session(LibraryEntry{sample(), 0, std::nullopt, std::nullopt}, 300, ReaderClock::system(),
                          ReaderSettings(settings));
    // The pane size and the section are set on the session before the page is built on it, so the
    // page starts from a session that already has both.
    session.setPaneSize({800, 600});
    session.goToSection(0);
    // The page works on a plain pointer to the session, which is declared earlier and therefore
    // outlives it.
    SectionPage page(&session);
    page.setWindowTitle(QStringLiteral("Canvas window"));
    page.resize(900, 640);
    page.show();
    return app.exec();
}
