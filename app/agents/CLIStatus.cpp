/*
 * Keeps track of which claude program is chosen, which ones exist on this computer and who is
 * signed in. The chosen path lives in the settings and in path_. Each refresh() cancels the check
 * before it and starts a new one, which searches for programs and then asks the chosen one for its
 * account, both on the waiting pool. Results are stored through set(), which tells listeners only
 * of real changes. An empty optional means not known, which is different from a known no.
 */
#include "agents/CLIStatus.h"

#include "Platform/OwnedWait.h"
#include "Platform/WaitingPool.h"

#include <QFileDialog>
#include <QFile>
#include <QSettings>
#include <QtConcurrentRun>
#include <filesystem>
#include <unistd.h>

namespace lumera {

namespace {

const QString separator = QStringLiteral(" · ");

// A regular file this user may run: a folder, device or pipe never is, whatever its mode.
bool isExecutableFile(const QString& path) {
    if (path.isEmpty()) return false;
    std::error_code error;
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    // The error_code form reports a missing or unreadable path as false instead of throwing. Links
    // are followed, so a link to a program counts as the program.
    return std::filesystem::is_regular_file(file, error) && !error &&
           ::access(file.c_str(), X_OK) == 0;
}

// A stored value that is not a string counts as no choice at all.
std::optional<QString> storedPath() {
    const QVariant value = QSettings().value(QString::fromLatin1(CLIStatus::pathKey));
    if (!value.isValid() || value.typeId() != QMetaType::QString) return std::nullopt;
    return value.toString();
}

std::optional<QString> chooseInPanel() {
    QFileDialog panel;
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::ExistingFile);
    // Hidden entries are listed so that a program inside a dot folder can be reached.
    panel.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    panel.setLabelText(QFileDialog::Accept, QStringLiteral("Connect"));
    panel.setWindowTitle(QStringLiteral("Choose the claude program"));
    panel.setLabelText(QFileDialog::LookIn, QStringLiteral("Choose the claude program"));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty()) return std::nullopt;
    return panel.selectedFiles().front();
}

} // namespace

// Up to 40 characters the path is shown whole. A longer one keeps its last two parts, so a long
// path ending in /tools/bin/claude becomes …/bin/claude.
QString shortPath(const CLIInstall& install) {
    const QString shown = install.displayPath();
    if (shown.size() <= 40) return shown;
    QStringList parts = install.url.split(u'/', Qt::SkipEmptyParts);
    if (parts.size() > 2) parts = parts.mid(parts.size() - 2);
    return QStringLiteral("…/") + parts.join(u'/');
}

// An empty address is treated like a missing one, so the text never starts with a stray comma.
QString displayText(const ClaudeCode::Account& account) {
    if (!account.email || account.email->isEmpty()) return account.planName();
    return *account.email + QStringLiteral(", ") + account.planName();
}

CLIStatus::Programs CLIStatus::Programs::system() {
    Programs programs;
    programs.installs = [](const CancelToken& cancel) { return ClaudeCode::installs(cancel); };
    programs.account = [](const QString& program, const CancelToken& cancel) {
        return ClaudeCode{program}.account(cancel);
    };
    programs.version = [](const QString& program) { return CLIInstall::versionOf(program); };
    programs.choose = chooseInPanel;
    return programs;
}

// Never deleted, so references to it hold until the process ends.
CLIStatus& CLIStatus::shared() {
    static CLIStatus* status = new CLIStatus();
    return *status;
}

CLIStatus::CLIStatus(Programs programs, QObject* parent)
    : QObject(parent), programs_(std::move(programs)), path_(storedPath()) {}

CLIStatus::~CLIStatus() {
    if (reading_) reading_->cancel();
}

// The member is stored before the signal goes out, so a listener that reads it back gets the new
// value. An equal value sends nothing.
template <class T> void CLIStatus::set(T& member, T value) {
    if (member == value) return;
    member = std::move(value);
    emit changed();
}

// The general signal goes first, then the one for the path; both find path_ already changed.
void CLIStatus::setPath(std::optional<QString> path) {
    if (path_ == path) return;
    path_ = std::move(path);
    emit changed();
    emit pathChanged();
}

void CLIStatus::clearAccount() {
    set(signedIn_, std::optional<bool>());
    set(account_, std::optional<QString>());
    set(terms_, std::optional<ModelTerms>());
}

// The file is tested on each call, so a program deleted since it was chosen gives nothing. An
// entry from the search is preferred because it carries a version; otherwise the version stays
// empty and summary() leaves it out.
std::optional<CLIInstall> CLIStatus::current() const {
    if (!path_ || !isExecutableFile(*path_)) return std::nullopt;
    for (const CLIInstall& install : installs_)
        if (install.url == *path_) return install;
    return CLIInstall{*path_, QString()};
}

QString CLIStatus::summary() const {
    const std::optional<CLIInstall> now = current();
    if (checking_ && installs_.empty() && !path_) return QStringLiteral("Looking on this computer");
    if (!now && installs_.empty()) return QStringLiteral("Not found on this computer");
    // No usable choice, but the search found programs: the first one is shown.
    if (!now) return shortPath(installs_.front()) + separator + installs_.front().version;
    if (now->version.isEmpty()) return shortPath(*now);
    return shortPath(*now) + separator + now->version;
}

bool CLIStatus::anyWayFound(const CLIStatus& status) {
    return std::any_of(allWays.begin(), allWays.end(), [&status](Way) { return status.found(); });
}

// Reads the settings directly, so it needs no CLIStatus instance. It tests the file but not
// whether anyone is signed in.
std::optional<ModelConnection> CLIStatus::savedConnection() {
    const std::optional<QString> path = storedPath();
    if (!path || !isExecutableFile(*path)) return std::nullopt;
    return ModelConnection::claudeCode(ClaudeCode{*path});
}

void CLIStatus::refresh() {
    if (reading_) reading_->cancel();
    reading_ = CancelToken();
    check(QPointer<CLIStatus>(this), *reading_, path_);
}

// The arguments are taken by value because the coroutine outlives the call in refresh();
// references would dangle after the first wait.
QCoro::Task<> CLIStatus::check(QPointer<CLIStatus> status, CancelToken token,
                               std::optional<QString> path) {
    // Copied out so that the pool thread uses its own function object and never touches status.
    auto find = status->programs_.installs;
    auto searching =
        QtConcurrent::run(&WaitingPool::instance(), [find, token] { return find(token); });
    std::vector<CLIInstall> found;
    try {
        found = co_await owned(status, searching);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        // Only a cancelled search throws, and a cancelled check changes nothing.
        co_return;
    }
    // Tested again after the wait: a newer refresh() may have cancelled this check while its
    // search still finished normally.
    if (!status || token.isCancelled()) co_return;
    // The list is stored before checking_ is cleared. The other way round, listeners would hear of
    // the change with an empty list and summary() would briefly say that nothing was found.
    status->set(status->installs_, std::move(found));
    status->set(status->checking_, false);

    if (!path || !isExecutableFile(*path)) {
        status->clearAccount();
        co_return;
    }
    auto ask = status->programs_.account;
    const QString program = *path;
    auto asking = QtConcurrent::run(&WaitingPool::instance(),
                                    [ask, program, token] { return ask(program, token); });
    ClaudeCode::Account answer;
    try {
        answer = co_await owned(status, asking);
    } catch (const OwnerGone&) {
        throw;
    } catch (...) {
        co_return;
    }
    // The second wait needs the same test as the first, before anything is written.
    if (!status || token.isCancelled()) co_return;
    status->set(status->signedIn_, std::optional<bool>(answer.signedIn));
    if (answer.signedIn) {
        status->set(status->account_, std::optional<QString>(displayText(answer)));
        status->set(status->terms_, std::optional<ModelTerms>(answer.terms()));
    } else {
        status->set(status->account_, std::optional<QString>());
        status->set(status->terms_, std::optional<ModelTerms>());
    }
}

// The setting is written before the signals go out, so savedConnection() already agrees with path_
// when listeners run. Choosing the same path again sends no path signal but still starts a new
// check.
void CLIStatus::use(const QString& url) {
    QSettings().setValue(QString::fromLatin1(pathKey), url);
    setPath(url);
    set(signedIn_, std::optional<bool>());
    refresh();
}

// The programs already found stay listed, so summary() can go on to show the first of them.
void CLIStatus::forget() {
    QSettings().remove(QString::fromLatin1(pathKey));
    setPath(std::nullopt);
    clearAccount();
}

// Stores nothing itself; use() does that. The result is empty both when the panel is cancelled and
// when the picked file gives no version.
QCoro::Task<std::optional<CLIInstall>> CLIStatus::choose() {
    const std::optional<QString> picked = programs_.choose();
    if (!picked) co_return std::nullopt;
    auto versionOf = programs_.version;
    const QString program = *picked;
    auto reading = QtConcurrent::run(&WaitingPool::instance(),
                                     [versionOf, program] { return versionOf(program); });
    const std::optional<QString> version = co_await owned(this, reading);
    if (!version) co_return std::nullopt;
    co_return CLIInstall{program, *version};
}

} // namespace lumera
