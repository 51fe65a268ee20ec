#pragma once

#include "Platform/CancelToken.h"
#include "Quiz/APIBase.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <utility>
#include <vector>

namespace lumera {

// The HTTPS client model calls go through: one blocking exchange at a time per call, from a
// worker thread, over libcurl in the HTTPS module (loaded with the first exchange). Transport
// failures come back as TransportError, one that says so when the module does not load.
class HTTPSession {
public:
    // A reply body past this is a failed exchange, never kept whole.
    static constexpr qsizetype replyCap = 32 * 1024 * 1024;

    using Headers = std::vector<std::pair<QByteArray, QByteArray>>;

    struct Reply {
        int status = 0;
        Headers headers; // names in lower case
        QByteArray body;

        std::optional<QByteArray> header(const QByteArray& name) const;
    };

    // `apiBase` is the scheme and host the model's API is reached at.
    explicit HTTPSession(QString apiBase = QLatin1String(APIBase::publicBase));

    const QString& apiBase() const { return apiBase_; }

    // Header values are sent as given and never logged.
    Reply post(const QString& url, const Headers& headers, const QByteArray& body,
               std::chrono::duration<double> timeout, const CancelToken& cancel) const;

private:
    QString apiBase_;
};

} // namespace lumera
