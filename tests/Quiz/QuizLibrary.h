#pragma once

#include "Library/LibraryStore.h"
#include "Quiz/LibraryToolSession.h"

#include <QTemporaryDir>
#include <memory>

namespace lumera::QuizTest {

// A block of plain text.
inline Block paragraph(int number, const QString& text) {
    return Block{
        QStringLiteral("b%1").arg(number), Block::Kind::paragraph(), {Run{text}}, {}, {}, {}};
}

inline Block heading(int number, const QString& text) {
    return Block{
        QStringLiteral("b%1").arg(number), Block::Kind::heading(1), {Run{text}}, {}, {}, {}};
}

inline Document document(const QString& title, std::vector<Block> blocks,
                         double created = 700000000) {
    Document made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.source.kind = Source::Kind::paste;
    made.createdAt = Date{created};
    made.blocks = std::move(blocks);
    return made;
}

// A small library in a fresh folder: documents about salt marshes, tides and bread.
class SmallLibrary {
public:
    SmallLibrary() : store(LibraryStore::inDirectory(folder.path())) {
        marsh = add(
            document(QStringLiteral("Salt marshes"),
                     {heading(1, QStringLiteral("Tides")),
                      paragraph(2, QStringLiteral("Salt marshes flood twice a day with the tide.")),
                      paragraph(3, QStringLiteral("Cordgrass holds the mud against the tide.")),
                      paragraph(4, QStringLiteral("Herons hunt in the creeks at low water.")),
                      paragraph(5, QStringLiteral("The marsh stores carbon in its peat."))},
                     700000100));
        bread = add(document(
            QStringLiteral("Bread at home"),
            {paragraph(1, QStringLiteral("Sourdough needs a lively starter and patience.")),
             paragraph(2, QStringLiteral("Salt tightens the dough and slows the yeast."))},
            700000200));
        keys = add(document(
            QStringLiteral("Server notes"),
            {paragraph(
                1, QStringLiteral("The deploy key is AKIAABCDEFGHIJKLMNOP for the tide gauge."))},
            700000300));
    }

    QUuid add(const Document& made) {
        store->save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
        return made.id;
    }

    std::shared_ptr<LibraryToolSession> session(LibraryToolSession::Scope scope,
                                                bool confirmed = false,
                                                std::vector<FolderSource> folders = {}) {
        return std::make_shared<LibraryToolSession>(
            *store, scope, confirmed, std::move(folders), [] { return Date{700001000}; },
            Calendar{"UTC", "en_US"});
    }

    QTemporaryDir folder;
    std::unique_ptr<LibraryStore> store;
    QUuid marsh, bread, keys;
};

} // namespace lumera::QuizTest
