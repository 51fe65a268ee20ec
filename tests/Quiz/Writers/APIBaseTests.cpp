#include "Quiz/APIBase.h"
#include "Quiz/Writers/AnswerRequest.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Restores the override as it was when the case ends.
struct APIBaseOverrideKept {
    QByteArray was = qgetenv(APIBase::overrideVariable);
    bool had = qEnvironmentVariableIsSet(APIBase::overrideVariable);
    ~APIBaseOverrideKept() {
        if (had)
            qputenv(APIBase::overrideVariable, was);
        else
            qunsetenv(APIBase::overrideVariable);
    }
};

} // namespace

TEST(APIBaseTest, TheKeyTravelsOnlyOverHttpsOrToThisMachine) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {"https://api.example.com", "https://api.example.com"},
        {"https://api.example.com/", "https://api.example.com"},
        {"HTTPS://Api.Example.com:8443", "https://api.example.com:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.9.8.7", "http://127.9.8.7"},
        {"http://localhost:9/", "http://localhost:9"},
        {"http://[::1]:9", "http://[::1]:9"},
        // Plain http anywhere else would show the key to the network.
        {"http://api.example.com", std::nullopt},
        {"http://127.0.0.1.example.com", std::nullopt},
        {"http://localhost.example.com", std::nullopt},
        {"http://0.0.0.0:9", std::nullopt},
        {"http://192.168.1.2", std::nullopt},
        // Only a scheme and a host: a path would be joined before the endpoint's own.
        {"https://api.example.com/v1", std::nullopt},
        {"https://user:secret@api.example.com", std::nullopt},
        {"https://api.example.com?x=1", std::nullopt},
        {"ftp://127.0.0.1", std::nullopt},
        {"127.0.0.1:9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(APIBase::accepted(given), expected) << given.toStdString();
}

TEST(APIBaseTest, TheSharedSessionFollowsTheOverrideAndRefusesAnUnsafeOne) {
    APIBaseOverrideKept kept;
    qunsetenv(APIBase::overrideVariable);
    EXPECT_EQ(sharedHTTPSession()->apiBase(), QLatin1String(APIBase::publicBase));

    qputenv(APIBase::overrideVariable, "http://127.0.0.1:4321/");
    const auto local = sharedHTTPSession();
    EXPECT_EQ(local->apiBase(), QStringLiteral("http://127.0.0.1:4321"));
    EXPECT_EQ(sharedHTTPSession(), local) << "one session while the base stays";

    qputenv(APIBase::overrideVariable, "http://api.example.com");
    EXPECT_EQ(sharedHTTPSession()->apiBase(), QLatin1String(APIBase::publicBase));
}
