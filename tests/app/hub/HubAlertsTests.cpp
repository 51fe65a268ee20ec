/*
 * Checks the alerts shown before a project is deleted or a document forgotten: first the wording
 * and the buttons, then what the buttons do. Each alert is built as a plain value from its subject
 * and a fake application, so no window is needed. A test runs a button by calling its action and
 * reads the effect from the fake's `calls`.
 */
#include "FakeApp.h"
#include "hub/HubAlerts.h"

#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::test;
using Role = HubAlert::Button::Role;

namespace {

// The sources point at random document ids that are stored nowhere by this helper, so a test can
// rely on their number but not on their contents.
Project holding(const QString& name, int documents) {
    Project project = makeProject(name);
    for (int i = 0; i < documents; ++i)
        project.sources.push_back({QUuid::createUuid(), ProjectSource::Kind::document(QUuid::createUuid()),
                                   {}, Date{}, std::nullopt});
    return project;
}

QStringList titles(const HubAlert& alert) {
    QStringList out;
    for (const auto& button : alert.buttons)
        out << button.title;
    return out;
}

TEST(DeleteProjectAlert, OffersWhatFitsWhatTheProjectHolds) {
    struct Case {
        int documents;
        int otherProjects;
        QString message;
        QStringList buttons;
    };
    // An empty project offers no move even though another project exists, and one document with no
    // other project has nowhere to move to. With three documents and two other projects there is
    // one move button for each, in list order.
    const std::vector<Case> cases{
        {0, 1, "It is empty.", {"Delete", "Cancel"}},
        {1, 0, "It holds 1 document. Their highlights stay.", {"Delete with Its Documents", "Cancel"}},
        {3, 2, "It holds 3 documents. Their highlights stay.",
         {"Move Documents to Other 0", "Move Documents to Other 1", "Delete with Its Documents",
          "Cancel"}},
    };
    for (const Case& c : cases) {
        FakeApp app;
        const Project doomed = holding("Doomed", c.documents);
        // The doomed project goes into the list too, so the expected buttons also show that it is
        // not offered as a target for its own documents.
        app.projectList.push_back(doomed);
        for (int i = 0; i < c.otherProjects; ++i)
            app.projectList.push_back(makeProject(QStringLiteral("Other %1").arg(i)));
        const HubAlert alert = deleteProjectAlert(doomed, app);
        EXPECT_EQ(alert.title, QStringLiteral("Delete Doomed?"));
        EXPECT_EQ(alert.message, c.message);
        EXPECT_EQ(titles(alert), c.buttons);
        EXPECT_EQ(alert.buttons.back().role, Role::cancel);
        EXPECT_FALSE(alert.buttons.back().action); // Cancel only closes
    }
}

TEST(DeleteProjectAlert, ButtonsDeleteOrMoveTheShownProject) {
    FakeApp app;
    const Project doomed = holding("Doomed", 2);
    const Project other = makeProject("Other");
    app.projectList = {other, doomed};
    const HubAlert alert = deleteProjectAlert(doomed, app);
    ASSERT_EQ(alert.buttons.size(), 3u);
    app.projectList.clear(); // the model value may be gone by the time a button runs
    alert.buttons[0].action();
    alert.buttons[1].action();
    // The buttons run in the order shown: the first names the project that takes the documents,
    // the second has "-" in its place because the documents go too.
    EXPECT_EQ(app.calls, (QStringList{"deleteProject Doomed " + other.id.toString(),
                                      "deleteProject Doomed -"}));
    EXPECT_EQ(alert.buttons[1].role, Role::destructive);
}

TEST(ForgetDocumentAlert, NamesWhatElseGoes) {
    FakeApp app;
    LibrarySummary row;
    row.title = QStringLiteral("Essay");
    const QString tail = QStringLiteral(". ") + MemoryWords::forgetReaches + " " +
                         MemoryWords::forgetMisses;
    struct Case {
        std::optional<QString> also;
        QString message;
    };
    for (const Case& c : std::vector<Case>{
             {std::nullopt, "Its text, passages and read record go" + tail},
             {QString(), "Its text, passages and read record go" + tail},
             {QStringLiteral("2 highlights"), "Its text, passages and read record go, with 2 highlights" + tail}}) {
        const HubAlert alert = forgetDocumentAlert(row, c.also, app);
        EXPECT_EQ(alert.title, QStringLiteral("Forget Essay?"));
        EXPECT_EQ(alert.message, c.message);
        EXPECT_EQ(titles(alert), (QStringList{"Forget", "Cancel"}));
    }
    // The loop ran no action, so this single press accounts for the one recorded call.
    forgetDocumentAlert(row, std::nullopt, app).buttons.front().action();
    EXPECT_EQ(app.calls, QStringList{"forget Essay"});
}

} // namespace
