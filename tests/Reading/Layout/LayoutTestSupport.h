#pragma once

// What the layout tests share: a running application for Qt's font system, a layout style
// over the installed fonts, and small plans.

#include "Reading/Layout/LayoutStyle.h"
#include "Reading/ReadingPlanTestSupport.h"

#include <QGuiApplication>
#include <memory>

namespace lumera::LayoutTest {

// The application the first case that needs one makes, which main ends after the cases
// (LayoutTestMain.cpp): ended by the program's exit handlers, it would find Qt's own font
// cache, made after it, already gone.
inline std::unique_ptr<QGuiApplication>& application() {
    static std::unique_ptr<QGuiApplication> app;
    return app;
}

// Qt's fonts need an application object; tests run without a display.
inline void ensureApplication() {
    if (QGuiApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "lumera_layout_tests";
    static char* argv[] = {name, nullptr};
    application() = std::make_unique<QGuiApplication>(argc, argv);
}

inline LayoutFace face(QString name, double size, double tracking = 0) {
    return LayoutFace{std::move(name), size, tracking, false};
}

// A reading style over fonts installed with the system packages.
inline LayoutStyle style() {
    const QString serif = QStringLiteral("DejaVu Serif");
    const QString sans = QStringLiteral("Inter");
    const QString mono = QStringLiteral("JetBrains Mono");
    LayoutStyle s{face(sans, 17),
                  face(sans + "@700", 17),
                  face(sans + " Italic", 17),
                  face(sans + " Italic@700", 17),
                  face(mono, 15),
                  face(serif + "@700", 30),
                  face(serif + "@700", 21),
                  face(sans + "@600", 12, 0.6),
                  face(sans + "@600", 17),
                  face(sans, 11),
                  face(sans + "@700", 11)};
    s.markRaise = 5;
    s.line = 28;
    s.paragraphGap = 14;
    s.headingGap = 30;
    s.headingBelow = 10;
    s.itemGap = 6;
    s.quoteRule = 3;
    s.quoteInset = 14;
    s.calloutLabel = 20;
    s.table = {30, 26, 160, 16, 8, face(sans + "@600", 15), face(sans, 15), 22};
    s.codeBlock = {face(mono, 14), 20, 12};
    s.figureHeight = 240;
    s.figureCap = 1.25;
    return s;
}

inline Block withRuns(Block::Kind kind, std::vector<Run> runs) {
    Block made;
    made.kind = std::move(kind);
    made.runs = std::move(runs);
    return made;
}

} // namespace lumera::LayoutTest
