#include "Reading/PassageSearch.h"
#include "Reading/PorterStemmer.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(PassageSearch, StopWordsAreTheFixedLowerCaseList) {
    const QSet<QString>& stop = PassageSearch::stopWords();
    EXPECT_EQ(stop.size(), 124);
    for (const char* word : {"a", "about", "above", "read", "really", "said", "your", "whom"})
        EXPECT_TRUE(stop.contains(QString::fromLatin1(word))) << word;
    for (const char* word : {"The", "reader", "cell", "ai", ""})
        EXPECT_FALSE(stop.contains(QString::fromLatin1(word))) << word;
}

TEST(PassageSearch, CommonStemsAreStemsOfTheCommonWords) {
    const QSet<QString>& common = PassageSearch::commonStems();
    // Words that share a stem collapse into one member.
    EXPECT_TRUE(common.contains("happen"));
    EXPECT_TRUE(common.contains("us"));    // use, used, using
    EXPECT_TRUE(common.contains("gener")); // general
    EXPECT_TRUE(common.contains("possibl"));
    EXPECT_TRUE(common.contains(PorterStemmer::stem(QString("important"))));
    EXPECT_FALSE(common.contains("important"));
    EXPECT_FALSE(common.contains("mitosi"));
    // The words also among the stop words are there by their stems all the same.
    for (const char* both : {"both", "ever", "few", "having", "once", "really", "until"})
        EXPECT_TRUE(common.contains(PorterStemmer::stem(QString::fromLatin1(both)))) << both;
    EXPECT_TRUE(common.contains("onc"));
}
