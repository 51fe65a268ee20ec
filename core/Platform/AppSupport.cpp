#include "Platform/AppSupport.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace lumera::AppSupport {

namespace {

// Only debug builds, which carry the dev identity, let tests and developers move the library.
#ifdef LUMERA_HONOURS_SUPPORT_OVERRIDE
constexpr bool buildHonoursOverride = true;
#else
constexpr bool buildHonoursOverride = false;
#endif

} // namespace

QString applicationSupport(const QProcessEnvironment& environment) {
    QString dataHome = environment.value(QStringLiteral("XDG_DATA_HOME"));
    if (!dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)) return QDir::cleanPath(dataHome);
    QString home = environment.value(QStringLiteral("HOME"), QDir::homePath());
    return QDir(home).filePath(QStringLiteral(".local/share"));
}

QString standardDirectory(AppIdentity identity, const QString& base) {
    return QDir(base).filePath(identity.supportFolder());
}

Location locate(const QProcessEnvironment& environment, bool honoursOverride,
                AppIdentity identity) {
    QString variable = QString::fromLatin1(overrideVariable);
    if (environment.contains(variable)) {
        QString value = environment.value(variable);
        // An empty value names no folder, so even a debug build cannot use it.
        if (!honoursOverride || value.isEmpty()) return Refused{QString::fromLatin1(refusedReason)};
        return Overridden{QDir(value).absolutePath()};
    }
    return Standard{standardDirectory(identity, applicationSupport(environment))};
}

const Location& location() {
    static const Location computed = locate(QProcessEnvironment::systemEnvironment(),
                                            buildHonoursOverride, AppIdentity::current());
    return computed;
}

QString directory() {
    const Location& where = location();
    if (auto* refused = std::get_if<Refused>(&where)) {
        std::fprintf(stderr, "%s: %s\n", overrideVariable, refused->reason.toUtf8().constData());
        std::exit(EXIT_FAILURE);
    }
    if (auto* standard = std::get_if<Standard>(&where)) return standard->folder;
    return std::get<Overridden>(where).folder;
}

bool isOverridden() {
    return std::holds_alternative<Overridden>(location());
}

} // namespace lumera::AppSupport
