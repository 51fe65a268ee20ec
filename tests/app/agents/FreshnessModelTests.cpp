#include "agents/FreshnessModel.h"

#include "Agents/Awaited.h"
#include "Library/WrittenPageSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using testing::awaited;

TEST(FreshnessModel, SourcesAreCheckedOnlyWhenAWrittenPageRestsOnThem) {
    QTemporaryDir scratch;
    auto store = LibraryStore::inDirectory(scratch.path());
    FreshnessModel model(*store);

    Source web;
    web.kind = Source::Kind::web;
    web.url = QUrl(QStringLiteral("https://example.org/tides"));
    LibraryEntry cited{testing::document(QStringLiteral("Tides"), {testing::paragraph("b1", "Text.")})};
    cited.document.source = web;
    store->save(cited);
    const QUuid id = cited.document.id;

    // Nothing rests on it yet: no state, even for a source that could be checked.
    EXPECT_EQ(awaited(model.sourceState(web, id)), std::nullopt);
    store->save(LibraryEntry{testing::writtenPage(QStringLiteral("Page"), {id})});
    EXPECT_EQ(awaited(model.sourceState(web, id)), SourceFreshness::State::notChecked());

    // Pasted and captured text is never checked, and the store is not asked.
    for (Source::Kind kind : {Source::Kind::paste, Source::Kind::selection, Source::Kind::research}) {
        Source other;
        other.kind = kind;
        EXPECT_EQ(awaited(model.sourceState(other, id)), std::nullopt);
    }
}

} // namespace
} // namespace lumera
