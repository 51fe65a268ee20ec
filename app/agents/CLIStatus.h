#pragma once

#include "Platform/CancelToken.h"
#include "Quiz/CLIInstall.h"
#include "Quiz/ClaudeCode.h"
#include "Quiz/ModelConnection.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// The install's display path when it has at most 40 characters, else "…/" and the last two
// parts of its path.
QString shortPath(const CLIInstall& install);
// The account's e-mail address, ", " and its plan's name; the plan's name alone without one.
QString displayText(const ClaudeCode::Account& account);

// The reader's Claude Code program: the copies found here, the one the reader connected
// (kept under "claudeCodePath"), and whether it is signed in, as whom and on what terms.
// Main thread only; `changed` is emitted only when a property really changed.
class CLIStatus : public QObject {
    Q_OBJECT

public:
    // The ways Claude is reached.
    enum class Way { claudeCode };
    static constexpr std::array<Way, 1> allWays{Way::claudeCode};

    // What the status asks of the system; tests put their own in. Each runs off the main
    // thread except `choose`, which shows the open panel.
    struct Programs {
        std::function<std::vector<CLIInstall>(const CancelToken&)> installs;
        std::function<ClaudeCode::Account(const QString& program, const CancelToken&)> account;
        std::function<std::optional<QString>(const QString& program)> version;
        std::function<std::optional<QString>()> choose;

        static Programs system();
    };

    static constexpr const char* pathKey = "claudeCodePath";

    static CLIStatus& shared();
    explicit CLIStatus(Programs programs = Programs::system(), QObject* parent = nullptr);
    ~CLIStatus() override;

    Way way() const { return Way::claudeCode; }
    const std::vector<CLIInstall>& installs() const { return installs_; }
    bool checking() const { return checking_; }
    const std::optional<bool>& signedIn() const { return signedIn_; }
    const std::optional<QString>& account() const { return account_; }
    const std::optional<ModelTerms>& terms() const { return terms_; }
    const std::optional<QString>& path() const { return path_; }

    // The connected program while its file is executable: as found, else with no version.
    std::optional<CLIInstall> current() const;
    bool found() const { return current().has_value(); }
    QString summary() const;
    static bool anyWayFound(const CLIStatus& status);

    // The connection every request to Claude goes through; none unless the saved path is an
    // executable file. Reads the setting and the disk only, from any thread.
    static std::optional<ModelConnection> savedConnection();

    // Cancels the running check and starts another.
    void refresh();
    void use(const QString& url);
    void forget();
    // The program the reader picks, with its version; none when cancelled or unversioned.
    QCoro::Task<std::optional<CLIInstall>> choose();

signals:
    void changed();
    void pathChanged();

private:
    // Free of `this`: the status may go while it waits.
    static QCoro::Task<> check(QPointer<CLIStatus> status, CancelToken token,
                               std::optional<QString> path);
    template <class T> void set(T& member, T value);
    void setPath(std::optional<QString> path);
    void clearAccount();

    Programs programs_;
    std::vector<CLIInstall> installs_;
    bool checking_ = true;
    std::optional<bool> signedIn_;
    std::optional<QString> account_;
    std::optional<ModelTerms> terms_;
    std::optional<QString> path_;
    std::optional<CancelToken> reading_;
};

} // namespace lumera
