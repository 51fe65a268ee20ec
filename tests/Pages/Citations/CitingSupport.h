#pragma once

#include "Model/SourceRecord.h"
#include "Model/SourceRef.h"
#include "Reading/SourceLines.h"

#include <QFile>
#include <gtest/gtest.h>
#include <vector>

namespace lumera::testing {

// A passed source citing lines `from`-`to` (from 1) of `file` as it reads now, cited under
// the folder-relative `path`, with the snapshot a written page keeps of it.
inline SourceRef citeLines(const QString& file, const QString& path, qint64 from, qint64 to) {
    QFile read(file);
    EXPECT_TRUE(read.open(QIODevice::ReadOnly)) << file.toStdString();
    const QStringList lines = SourceLines::split(read.readAll());
    std::vector<QString> cited;
    for (qint64 i = from; i <= to && i <= lines.size(); ++i)
        cited.push_back(lines[qsizetype(i - 1)]);
    const std::optional<SourceRecord> record = SourceRecord::file(file, Date{});
    EXPECT_TRUE(record) << file.toStdString();
    return SourceRef::inFile(path, from, to, cited.empty() ? QString() : cited.front(),
                             SourceRef::Check::passed(SourceRef::QuoteKind::code),
                             CitedFile{record.value_or(SourceRecord{}), cited, 1, std::nullopt});
}

} // namespace lumera::testing
