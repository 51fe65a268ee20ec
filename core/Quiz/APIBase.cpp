/*
 * Chooses the base address for requests from an environment variable, or the built-in public one.
 * `current` reads the variable and passes it to `accepted`, which parses it strictly, turns away
 * more than scheme, host and port, and lets plain http through only for a loopback host. The one
 * state kept is the flag that limits the warning to a single print.
 */
#include "Quiz/APIBase.h"

#include <QStringList>
#include <QUrl>
#include <cstdio>
#include <mutex>

namespace lumera {

namespace {

// localhost, ::1 or a dotted address in 127.0.0.0/8; names that merely start so are not.
bool isLoopbackHost(const QString& host) {
    if (host == QLatin1String("localhost") || host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        // toInt alone would take a sign, as in "+12", so each character has to be a digit first.
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return parts.front().toInt() == 127;
}

} // namespace

std::optional<QString> APIBase::accepted(const QString& given) {
    const QUrl url(given.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    const QString path = url.path();
    if (!path.isEmpty() && path != QLatin1String("/"))
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopbackHost(url.host())))
        return std::nullopt;
    // A port stays in the result, while a lone "/" path goes.
    return url.toString(QUrl::RemovePath | QUrl::StripTrailingSlash);
}

QString APIBase::current() {
    const QString given = qEnvironmentVariable(overrideVariable);
    // Unset and empty are the same here: the public base, with no warning.
    if (given.isEmpty())
        return QLatin1String(publicBase);
    if (const auto base = accepted(given))
        return *base;
    // Said once: the request still goes, to the public host over https.
    static std::once_flag told;
    std::call_once(told, [] {
        std::fprintf(stderr, "%s is not https or a loopback http address; using %s\n", overrideVariable,
                     publicBase);
    });
    return QLatin1String(publicBase);
}

} // namespace lumera
