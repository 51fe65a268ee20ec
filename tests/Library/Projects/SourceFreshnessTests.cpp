/*
 * Checks how a file on disk is compared with the record taken when it was imported, and how the
 * outcome is put into words. The fixture works on a real file with a chosen modification time,
 * since the outcome turns on size, time and hash. A test takes a record with stamp(), alters the
 * file, then calls check() with the earlier record. Later tests pass a whole Source instead, or
 * build states and dates by hand to check the sentences.
 */
#include "Library/Projects/SourceFreshness.h"
#include "Platform/FileStat.h"
#include "support/BytesNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumera;
using State = SourceFreshness::State;

namespace {

class SourceFreshnessTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    // Must stay below `folder`: members are initialised in the order they are declared, and this
    // one calls the directory object.
    const QString path = folder.filePath("notes.md");

    // ASSERT macros return from the function they stand in, so this helper and setTime() must
    // return void, and a failure here does not stop the calling test by itself.
    void write(const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    void setTime(std::int64_t seconds) {
        // The first entry is the access time and the second the modification time. Whole seconds
        // make two stamps with the same argument equal.
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    // The time is set after the bytes are written and the file is closed, because writing would
    // move it on. With the default time, two stamps differ in their bytes alone, which several
    // tests rely on.
    SourceRecord stamp(const QByteArray& bytes, std::int64_t time = 1700000000) {
        write(bytes);
        setTime(time);
        return *SourceRecord::file(path, Date{0});
    }
};

TEST_F(SourceFreshnessTest, SameBytesWithANewTimeAreCurrent) {
    const SourceRecord record = stamp("# Notes\n");
    // The size matches but the time does not, so the answer has to come from comparing hashes.
    stamp("# Notes\n", 1700000999);
    EXPECT_EQ(SourceFreshness::check(path, record), State::current());
}

TEST_F(SourceFreshnessTest, EqualSizeAndTimeAreTrustedWithoutReading) {
    const SourceRecord record = stamp("# Notes\n");
    // Both texts are 8 bytes long and get the default time, so the stamp matches although the
    // bytes differ. The expected answer is still current: this is the price of not reading the
    // file.
    stamp("# Nodes\n"); // same size, time set back
    EXPECT_EQ(SourceFreshness::check(path, record), State::current());
}

TEST_F(SourceFreshnessTest, ChangedBytesCarryTheNewHash) {
    const SourceRecord record = stamp("# Notes\n");
    // The time is the same again, but 16 bytes against 8 is enough to have the file read. The
    // state carries the hash of the new bytes, not the recorded one.
    const SourceRecord now = stamp("# Notes, longer\n");
    EXPECT_EQ(SourceFreshness::check(path, record), State::changed(*now.hash));
}

TEST_F(SourceFreshnessTest, ARecordWithoutSizeOrTimeIsAlwaysHashed) {
    SourceRecord record = stamp("# Notes\n");
    stamp("# Nodes\n");
    // The file still matches the recorded size and time, so a complete record would give current,
    // as in the test above. Clearing one field forces the hash comparison, here against the old
    // hash.
    SourceRecord noTime = record;
    noTime.modified.reset();
    const QString nodes = *SourceRecord::hashOf(path);
    EXPECT_EQ(SourceFreshness::check(path, noTime), State::changed(nodes));
    SourceRecord noSize = record;
    noSize.size.reset();
    // With the hash of the present bytes put in, the missing size alone must not count as a
    // change.
    noSize.hash = nodes;
    EXPECT_EQ(SourceFreshness::check(path, noSize), State::current());
    // No hash to compare with: any difference of stamp is a change.
    SourceRecord noHash{Date{0}, 1, std::nullopt, std::nullopt};
    EXPECT_EQ(SourceFreshness::check(path, noHash), State::changed(nodes));
}

TEST_F(SourceFreshnessTest, AFileThatIsNotThereOrCannotBeReadIsGoneOrUnknown) {
    const SourceRecord record = stamp("# Notes\n");
    QFile::remove(path);
    // The directory is still there, so a missing file counts as gone. The path under /media
    // further down has no drive directory either, and there the answer is unknown.
    EXPECT_EQ(SourceFreshness::check(path, record), State::gone());
    // Stat'ed but unreadable, with a stamp that differs.
    ASSERT_TRUE(QDir(folder.path()).mkdir("notes.md"));
    // A directory in the file's place has no bytes to hash, so neither current nor changed could
    // be claimed.
    EXPECT_EQ(SourceFreshness::check(path, record), State::unknown());
    // On a drive that is not plugged in.
    EXPECT_EQ(SourceFreshness::check("/media/lumera-nobody/USB/notes.md", record),
              State::unknown());
}

TEST_F(SourceFreshnessTest, ASourceIsCheckedOnlyWhenItIsAStampedFile) {
    const SourceRecord record = stamp("# Notes\n");
    Source file{Source::Kind::file, {}, QUrl::fromLocalFile(path), {}, record};
    EXPECT_EQ(SourceFreshness::check(file), State::current());
    QFile::remove(path);
    EXPECT_EQ(SourceFreshness::check(file), State::gone());

    Source web{Source::Kind::web, {}, {}, {}, {}};
    EXPECT_EQ(SourceFreshness::check(web), State::notChecked());
    // Each copy lacks one thing the check needs: the record, a local address, or an address at
    // all. The file has already been removed, so looking it up without a record would give gone
    // instead of none.
    Source noRecord = file;
    noRecord.record.reset();
    Source notLocal = file;
    notLocal.url = QUrl("https://example.org/notes.md");
    Source noUrl = file;
    noUrl.url.reset();
    for (const Source& source : {noRecord, notLocal, noUrl})
        EXPECT_EQ(SourceFreshness::check(source), State::none());
    // These sources do carry a record, so it is the kind that rules them out.
    for (Source::Kind kind : {Source::Kind::selection, Source::Kind::paste, Source::Kind::research})
        EXPECT_EQ(SourceFreshness::check(Source{kind, {}, {}, {}, record}), State::none());
}

// A source whose name is not UTF-8 is looked at by its bytes, through the address the library
// keeps for it.
TEST(SourceFreshnessBytes, ANameThatIsNotUtf8IsCheckedByItsBytes) {
    QTemporaryDir folder;
    test::BytesNames names;
    // In UTF-8 the byte \xe9 opens a sequence of three bytes, which the following dot cannot
    // continue, so the name is not valid UTF-8.
    const QString path = names.file(folder.path(), "notes-\xe9.md", "# Notes\n");
    const std::optional<SourceRecord> record = SourceRecord::file(path, Date{0});
    ASSERT_TRUE(record) << "the file is read by its bytes";
    // The address goes through its percent-encoded text and back, so the test fails if the odd
    // byte is lost on the way.
    const QUrl kept(FileName::url(path).toString(QUrl::FullyEncoded), QUrl::StrictMode);
    Source file{Source::Kind::file, {}, kept, {}, *record};
    EXPECT_EQ(SourceFreshness::check(file), State::current());
    names.file(folder.path(), "notes-\xe9.md", "# Notes, longer\n");
    // Just the case is compared, as the new hash is not worked out here.
    EXPECT_EQ(SourceFreshness::check(file).which, State::Case::changed);
    ASSERT_EQ(::unlink(FileName::encoded(path).constData()), 0);
    EXPECT_EQ(SourceFreshness::check(file), State::gone());
}

TEST(SourceFreshnessLine, SentencesWithAndWithoutTheDate) {
    const Calendar english{"UTC", "en_US"};
    const Date march3 = Date::fromQDateTime(QDateTime(QDate(2024, 3, 3), QTime(12, 0), Qt::UTC));
    const Source dated{Source::Kind::file, {}, {}, {}, SourceRecord{march3, {}, {}, {}}};
    const Source undated{Source::Kind::web, {}, {}, {}, {}};
    struct Case {
        State state;
        std::optional<QString> withDate;
        std::optional<QString> withoutDate;
    };
    const Case cases[] = {
        {State::current(), "File unchanged since import", "File unchanged since import"},
        {State::changed("ab"), "File changed since the import on Mar 3",
         "File changed since the import"},
        {State::gone(), "File gone. Imported Mar 3", "File gone. Imported"},
        {State::unknown(), "File not reachable", "File not reachable"},
        {State::notChecked(), "Link. Saved Mar 3, not checked since",
         "Link. Saved, not checked since"},
        {State::none(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // The words follow the state and the source supplies the date: `dated` is a file, yet
        // notChecked still reads "Link. Saved Mar 3".
        EXPECT_EQ(SourceFreshness::line(c.state, dated, english), c.withDate);
        EXPECT_EQ(SourceFreshness::line(c.state, undated, english), c.withoutDate);
    }
    // The day is the reader's: 8 pm on Mar 3 in UTC is already Mar 4 in Tokyo.
    const Source late{
        Source::Kind::file, {}, {}, {}, SourceRecord{Date{march3.sinceReference + 28800}}};
    // 28800 seconds are 8 hours, so noon becomes 20:00 UTC, which is 05:00 the next day at UTC+9.
    EXPECT_EQ(SourceFreshness::line(State::gone(), late, Calendar{"Asia/Tokyo", "en_US"}),
              "File gone. Imported Mar 4");
}

TEST(SourceFreshnessState, OnlyChangedAndGoneAreFlagged) {
    EXPECT_TRUE(State::changed("ab").isFlag());
    EXPECT_TRUE(State::gone().isFlag());
    for (const State& state :
         {State::current(), State::unknown(), State::notChecked(), State::none()})
        EXPECT_FALSE(state.isFlag());
    // The hash takes part in equality, so a file that changes a second time gives a different
    // state.
    EXPECT_NE(State::changed("ab"), State::changed("cd"));
}

} // namespace
