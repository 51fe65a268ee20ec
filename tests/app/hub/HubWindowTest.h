#pragma once

// A hub window of 1440 by 900 on a fake application, shown, with its settings in a scratch
// file and the palette's document search on a real, empty library.

#include "FakeApp.h"
#include "HubTestSupport.h"
#include "hub/HubController.h"
#include "hub/HubView.h"
#include "hub/HubWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace lumera::test {

struct HubWindowTest : ::testing::Test {
    ScratchSettings scratch;
    FakeApp app;
    HubController hub{scratch.open()};
    HubWindow* window = nullptr;
    HubView* view = nullptr;

    void SetUp() override {
        app.library = LibraryStore::inDirectory(scratch.folder.filePath("support"));
        hub.setApp(&app);
        hub.setWindowMaker([](HubModel& model, HubController& actions) -> QWidget* {
            return HubView::makeWindow(model, actions);
        });
        window = static_cast<HubWindow*>(hub.hubWindow());
        view = static_cast<HubView*>(window->centralWidget());
        window->resize(1440, 900);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override { delete window; }

    // An empty project, listed and shown as the hub's place.
    void showEmptyProject(const QString& name) {
        Project shown;
        shown.id = QUuid::createUuid();
        shown.name = name;
        app.projectList = {shown};
        app.pageListing = ProjectListing(shown, std::nullopt, {}, LibrarySort(), {});
        hub.model().setPlace(HubPlace::project(shown.id));
    }

    void press(QWidget* target, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &down);
    }
};

} // namespace lumera::test
