#pragma once

// The application itself started over a copy of a benchmark library, as the program starts
// it: the tabs and projects a benchmark makes stay out of the shared library.

#include "BenchLibrary.h"
#include "library/LibraryModel.h"
#include "shell/LumeraApp.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <memory>

namespace lumera::bench {

// Settings go to `scratch` too. None, after saying why, when the library is missing or did
// not open in two minutes.
inline std::unique_ptr<LumeraApp> startedApp(const QString& from, const QTemporaryDir& scratch) {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));
    const QString folder = scratch.filePath("support");
    if (!copiedLibrary(from, folder)) return nullptr;
    auto app = std::make_unique<LumeraApp>(folder);
    bool started = false;
    [](AppModel& model, bool& started) -> QCoro::Task<> {
        co_await model.start();
        started = true;
    }(app->model(), started);
    if (!QTest::qWaitFor([&] { return started; }, 120000)) {
        std::fprintf(stderr, "the library did not open in two minutes\n");
        return nullptr;
    }
    std::printf("library: %zu documents\n", app->model().library().items().size());
    return app;
}

} // namespace lumera::bench
