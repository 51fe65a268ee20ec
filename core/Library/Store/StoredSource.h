#pragma once

#include "Library/Store/SQLiteDatabase.h"
#include "Model/Source.h"

#include <QUrl>
#include <string_view>

namespace lumera {

// A document's source as its row stores it: its kind, app and address in three columns from
// `kindColumn` on. An unknown kind reads as pasted text; an address that does not parse, as none.
inline Source storedSource(const SQLiteDatabase::Row& row, int kindColumn) {
    Source source;
    const QByteArray kind = row.text(kindColumn).value_or(QString()).toUtf8();
    source.kind = Source::kindFromString(std::string_view(kind.constData(), kind.size()))
                      .value_or(Source::Kind::paste);
    source.app = row.text(kindColumn + 1);
    if (std::optional<QString> url = row.text(kindColumn + 2)) {
        QUrl parsed(*url, QUrl::StrictMode);
        if (parsed.isValid() && !parsed.isEmpty()) source.url = parsed;
    }
    return source;
}

} // namespace lumera
