// The palette typed into, as a reader types into it, over a library of 100,000 documents
// titled with real lines: the manual pages' NAME lines and the lines of the documentation
// Debian packages install, each with the lines after it as its text. The program is the one
// a reader starts (build/app/lumera, its own home, the library in its support folder), and
// everything is timed from outside it: each key goes in through XTest, and the X server's
// damage events on the program's windows tell when the screen changed. Per key: the first
// drawing (the typed letter) and the answer (the last drawing that changed the palette's rows,
// the full-text rows with it), p50 and p99 over every key. The program's CPU per key and its
// peak memory come from /proc. A second round types the same texts in the palette opened again
// and finds the answers by grabbing the pixels of every row over and over, without the damage
// events: the check on the damage figures, key by key and as p50 and p99.
// Goal: the answer drawn within 16 ms of the key at p99.
//   bench_app_palette          the figures
//   bench_app_palette --each   and the texts typed, and each key's drawings, when and where
// With LUMERA_BENCH_CALLGRIND=FILE the program runs under callgrind, measured while typing only.

#include "BenchRealText.h"
#include "BenchSupport.h"
#include "Library/Store/LibraryBackups.h"
#include "Library/Store/LibraryDatabase.h"
#include "hub/HubPaletteView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHashFunctions>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>
// Last: Xlib's macros would otherwise rename Qt's enumerators.
#include "BenchDamage.h"
#include "BenchOutside.h"

using namespace lumera;
using bench::ScreenClock;

namespace {

constexpr int paletteDocuments = 100000;
// Enough texts for some 650 keys: the p99 of fewer is their second or third slowest, moved by
// one slow key.
constexpr int textsTyped = 120;
// The screen counts as still once nothing was drawn for this long: below the half second
// after which the field's cursor first blinks, above any answer the palette gives.
constexpr double quietMs = 200;
constexpr double keyMostMs = 3000;

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

// The support folder of a library of `documents` documents titled with real lines, made once
// in the system's temporary folder and kept for later runs.
QString realTitlesLibrary(int documents) {
    const QString folder = QDir::tempPath() + QStringLiteral("/lumera-bench-real-titles-%1").arg(documents);
    if (QFile::exists(folder + QStringLiteral("/library.sqlite"))) {
        // One made by an older program is brought to this one's schema once, as a reader's is
        // at the first start: each run then times the palette, not the library's upgrade.
        {
            LibraryDatabase current(folder + QStringLiteral("/library.sqlite"));
            // Only the file is copied for a run: nothing may wait in its log.
            current.connection().execute("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        QDir(folder + QLatin1Char('/') + QLatin1String(LibraryBackups::folderName)).removeRecursively();
        return folder;
    }
    std::fprintf(stderr, "making a library of %d real titles once, in %s\n", documents, qPrintable(folder));
    const QString making = folder + QStringLiteral(".making");
    QDir(making).removeRecursively();
    QDir().mkpath(making);
    {
        const std::vector<bench::Titled> titles = bench::realTitles(documents);
        LibraryDatabase database(making + QStringLiteral("/library.sqlite"));
        database.connection().execute("PRAGMA synchronous = OFF");
        for (std::size_t d = 0; d < titles.size(); ++d) {
            Document made;
            made.id = QUuid::createUuid();
            made.title = titles[d].title;
            made.source.kind = Source::Kind::paste;
            made.createdAt = Date{double(d)};
            made.blocks.push_back(Block{QStringLiteral("b1"), Block::Kind::paragraph(), {Run{titles[d].body}}, {}, {}, {}});
            database.save(LibraryEntry{made, 0, std::nullopt, std::nullopt}, std::nullopt);
        }
        database.connection().execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QDir().rename(making, folder);
    return folder;
}

// The library's titles, through the sqlite3 shell.
QStringList titlesOf(const QString& library) {
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), library,
                                            QStringLiteral("SELECT title FROM documents ORDER BY key")});
    shell.waitForFinished(60000);
    return QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// What a reader types of a title: a word of it, or two in a row, in lower case.
QString typedOf(const QString& title, bench::Sequence& sequence) {
    QStringList words;
    for (const QString& word : title.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool letters = std::all_of(word.begin(), word.end(), [](QChar c) { return c >= 'a' && c <= 'z'; });
        if (letters && word.size() >= 3) words << word;
    }
    if (words.isEmpty()) return {};
    const int first = sequence.below(int(words.size()));
    if (first + 1 < words.size() && sequence.below(3) == 0) return words[first] + QLatin1Char(' ') + words[first + 1];
    return words[first];
}

// The texts typed, from titles picked at random.
QStringList textsToType(const QStringList& titles, int count, bench::Sequence& sequence) {
    QStringList texts;
    while (texts.size() < count && !titles.isEmpty()) {
        const QString typed = typedOf(titles[sequence.below(int(titles.size()))], sequence);
        if (!typed.isEmpty()) texts << typed;
    }
    return texts;
}

// The pixels of `area` of the window, as the X server holds them: grabbed into `most`, an
// image as wide as the area that starts where it does and reaches at least as far down.
QByteArray pixelsOf(bench::SharedImage& most, Window window, const QRect& area) {
    const XImage* image = most.grab(window, area.x(), area.y());
    if (!image) return {};
    return QByteArray(image->data, image->bytes_per_line * std::min(area.height(), image->height));
}

// The palette's rows as the screen shows them: from below the field down to the divider
// above the footer. When few rows show, the card is shorter than the most rows it holds, and
// what lies below it is the dimmed window behind, which draws on its own: no part of the answer.
struct Card {
    QRect rows;     // where the most rows the card holds stand
    int shown = 0;  // how many lines of them the card shows, as last looked at

    // The rows shown and the footer below them: a card that shrinks to rows it already showed
    // changes only where its footer now stands. Not the card's rounded corners, through whose
    // edge the window behind shows when it draws.
    QRect list() const { return withFooter(rows, shown); }
    static QRect withFooter(const QRect& rows, int shown) {
        const int corner = int(HubPaletteView::cardCorner);
        return QRect(rows.x() + corner, rows.y(), rows.width() - 2 * corner,
                     shown + 1 + int(HubPaletteView::footerHeight));
    }
    // Looks where the card's rows end: down the card's left margin, which holds nothing but its
    // fill, to the first line of another colour, the divider above the footer.
    void look(Display* display, Window window) {
        XImage* image = XGetImage(display, window, rows.x() + 4, rows.y(), 1, unsigned(rows.height() + 1),
                                  AllPlanes, ZPixmap);
        if (!image) return;
        const unsigned long fill = XGetPixel(image, 0, 0);
        int y = 0;
        while (y < image->height && XGetPixel(image, 0, y) == fill) ++y;
        shown = std::min(y, rows.height());
        XDestroyImage(image);
    }
};

// Each key's answer, ms from the key, in the order typed; none for a key that left the rows
// as they were.
using Answers = std::vector<std::optional<double>>;

std::vector<double> answered(const Answers& answers) {
    std::vector<double> values;
    for (const std::optional<double>& answer : answers)
        if (answer) values.push_back(*answer);
    return values;
}

struct KeyTimes {
    std::vector<double> first; // ms from the key to its first drawing
    Answers answers;           // to the last drawing that changed the rows
};

// Empties the field, untimed, and waits for the screen to settle; gives what was drawn.
std::vector<bench::Drawn> emptyField(bench::DamageWatch& damage, bench::Keyboard& keys) {
    keys.press(XK_a, XK_Control_L);
    keys.press(XK_BackSpace);
    return damage.untilQuiet(quietMs, keyMostMs);
}

// Types each text a key at a time. The field's cursor blinks, and the window behind the palette
// draws now and then (its "1 min" labels): neither is an answer, so a drawing counts as one
// only where the pixels of the palette's rows changed with it, grabbed as each drawing comes.
// A key is answered once its rows have stayed still for `quietMs`.
KeyTimes typeWatchingDamage(Display* display, Window window, bench::DamageWatch& damage, bench::Keyboard& keys,
                            const QStringList& texts, Card& card, bench::SharedImage& rowsImage, bool verbose) {
    KeyTimes times;
    for (const QString& text : texts) {
        for (QChar typed : text) {
            QByteArray shown = pixelsOf(rowsImage, window, card.list());
            const auto pressed = ScreenClock::now();
            keys.press(bench::Keyboard::of(typed));
            std::optional<double> first, changed;
            auto still = pressed;
            if (verbose) std::printf("key '%c':", char(typed.unicode()));
            while (true) {
                const auto now = ScreenClock::now();
                const auto until = std::min(still + std::chrono::microseconds(long(quietMs * 1000)),
                                            pressed + std::chrono::microseconds(long(keyMostMs * 1000)));
                if (now >= until) break;
                const std::vector<bench::Drawn> drawn = damage.next(until);
                if (drawn.empty()) continue;
                const double at = bench::msBetween(pressed, drawn.front().at);
                if (!first) first = at;
                if (verbose)
                    for (const bench::Drawn& one : drawn)
                        std::printf(" (%.1fms %dx%d+%d+%d)", bench::msBetween(pressed, one.at), one.width, one.height,
                                    one.x, one.y);
                card.look(display, window);
                const QRect rows = card.list();
                const bool onRows = std::any_of(drawn.begin(), drawn.end(), [&](const bench::Drawn& one) {
                    return rows.intersects(QRect(one.x, one.y, one.width, one.height));
                });
                if (!onRows) continue;
                QByteArray now_ = pixelsOf(rowsImage, window, rows);
                if (now_ == shown) continue;
                shown = std::move(now_);
                changed = at;
                still = drawn.front().at;
                if (verbose) std::printf(" %.1fms", at);
            }
            if (verbose) std::printf("\n");
            if (first) times.first.push_back(*first);
            times.answers.push_back(changed);
        }
        emptyField(damage, keys);
        card.look(display, window);
    }
    return times;
}

// One grab of an area of the window: when the X server copied it (halfway through the
// request) and a hash of each line of its pixels.
struct Grab {
    ScreenClock::time_point at;
    std::vector<std::size_t> lines;
};

Grab grabLines(bench::SharedImage& rowsImage, Window window, const QRect& area) {
    const auto asked = ScreenClock::now();
    const XImage* image = rowsImage.grab(window, area.x(), area.y());
    const auto answered = ScreenClock::now();
    Grab grab{asked + (answered - asked) / 2, {}};
    if (!image) return grab;
    grab.lines.reserve(std::size_t(image->height));
    for (int y = 0; y < image->height; ++y)
        grab.lines.push_back(qHashBits(image->data + std::ptrdiff_t(y) * image->bytes_per_line,
                                       std::size_t(image->width) * std::size_t(image->bits_per_pixel / 8)));
    return grab;
}

// Whether the first `count` lines of two grabs differ.
bool linesDiffer(const Grab& one, const Grab& other, int count) {
    const std::size_t n = std::min({std::size_t(std::max(count, 0)), one.lines.size(), other.lines.size()});
    return !std::equal(one.lines.begin(), one.lines.begin() + std::ptrdiff_t(n), other.lines.begin());
}

// The same typing, each answer found by grabbing the pixels of every row the card may hold,
// over and over until they stay still, without waiting on the damage events: they only tell
// how far down the card finally reaches. The answer is the last grab that changed the rows of
// the card as it finally stands: every row of it, a growth of the card included, and none of
// the dimmed window below a short card, which draws on its own.
Answers typeGrabbingPixels(Display* display, Window window, bench::DamageWatch& damage, bench::Keyboard& keys,
                           const QStringList& texts, Card& card, bench::SharedImage& rowsImage, bool verbose) {
    Answers answers;
    const QRect area = Card::withFooter(card.rows, card.rows.height());
    for (const QString& text : texts) {
        for (QChar typed : text) {
            std::vector<Grab> grabs{grabLines(rowsImage, window, area)};
            const auto pressed = ScreenClock::now();
            keys.press(bench::Keyboard::of(typed));
            auto still = pressed;
            while (bench::msBetween(still, ScreenClock::now()) < quietMs &&
                   bench::msBetween(pressed, ScreenClock::now()) < keyMostMs) {
                Grab now = grabLines(rowsImage, window, area);
                if (now.lines == grabs.back().lines) continue;
                still = now.at;
                grabs.push_back(std::move(now));
            }
            card.look(display, window);
            const int rows = card.list().height();
            std::optional<double> changed;
            for (std::size_t g = grabs.size(); g-- > 1;)
                if (linesDiffer(grabs[g], grabs[g - 1], rows)) {
                    changed = bench::msBetween(pressed, grabs[g].at);
                    break;
                }
            answers.push_back(changed);
            if (verbose)
                std::printf("grabbed key '%c': %.1f ms, %zu changes seen, rows %d px high\n", char(typed.unicode()),
                            changed.value_or(-1), grabs.size() - 1, rows);
        }
        damage.next(ScreenClock::now()); // what was drawn meanwhile is not waited for
        emptyField(damage, keys);
        card.look(display, window);
    }
    return answers;
}

// Where the palette's rows are drawn: the card stands centred near the top of the palette's
// overlay, the largest drawing as the palette opens (its backdrop fades in over all of it).
std::optional<Card> rowsArea(Display* display, Window window, const std::vector<bench::Drawn>& opening) {
    const auto overlay = std::max_element(opening.begin(), opening.end(), [](const bench::Drawn& a, const bench::Drawn& b) {
        return qint64(a.width) * a.height < qint64(b.width) * b.height;
    });
    if (overlay == opening.end()) return std::nullopt;
    const int width = int(std::min(HubPaletteView::cardWidth, double(overlay->width) - 24));
    Card card{QRect(overlay->x + (overlay->width - width) / 2,
                    overlay->y + int(HubPaletteView::cardTop + HubPaletteView::searchHeight) + 1, width,
                    int(HubPaletteView::listMost))};
    card.look(display, window);
    if (card.shown == 0) return std::nullopt;
    return card;
}

} // namespace

int main(int argc, char** argv) {
    const QString watching = bench::watchApart();
    QCoreApplication application(argc, argv);
    const QString library = realTitlesLibrary(paletteDocuments);
    const QStringList titles = titlesOf(library + QStringLiteral("/library.sqlite"));
    std::printf("library: %lld documents titled with real lines (manual NAME lines, /usr/share/doc, licences, "
                "fixtures)\n",
                (long long)titles.size());

    bench::ScreenWatch screen;
    if (!screen.reached()) return 1;
    Display* display = screen.display();
    bench::DamageWatch damage(display);
    if (!damage.available()) {
        std::fprintf(stderr, "the X server has no damage extension\n");
        return 1;
    }

    // The program as a reader starts it, on its own home with the library in its support folder.
    QTemporaryDir scratch;
    bench::ReaderHome home = bench::readerHome(scratch.filePath(QStringLiteral("home")));
    home.environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (::getuid() == 0) home.environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    QFile::copy(library + QStringLiteral("/library.sqlite"), home.supportFolder() + QStringLiteral("/library.sqlite"));
    // For a profile: the program under callgrind, its instruments on only while typing.
    const bool profiled = qEnvironmentVariableIsSet("LUMERA_BENCH_CALLGRIND");
    const QString errors = home.home + QStringLiteral("/errors.txt");
    bench::Started lumera = profiled
        ? bench::Started(QStringLiteral("valgrind"),
                         {QStringLiteral("--tool=callgrind"), QStringLiteral("--instr-atstart=no"),
                          QStringLiteral("--callgrind-out-file=") + qEnvironmentVariable("LUMERA_BENCH_CALLGRIND"),
                          QStringLiteral(LUMERA_APP_PATH)},
                         home.environment, errors)
        : bench::Started(QStringLiteral(LUMERA_APP_PATH), {}, home.environment, errors);
    const pid_t pid = lumera.pid();

    Window window = None;
    while (window == None && lumera.ms() < (profiled ? 600000 : 60000) && lumera.running()) {
        QThread::msleep(20);
        window = screen.windowOf(pid);
    }
    if (window == None) {
        std::fprintf(stderr, "the program showed no window in a minute\n");
        return 1;
    }
    // The library opened and the window drawn: the screen still for a while.
    damage.watch(window);
    damage.untilQuiet(1500, 90000);
    bench::Keyboard keys(display, window);
    keys.focus();
    keys.press(XK_k, XK_Control_L);
    const std::vector<bench::Drawn> opening = damage.untilQuiet(quietMs * 3, 10000);
    damage.watch(window); // the palette may have made windows of its own

    std::optional<Card> card = rowsArea(display, window, opening);
    if (!card) {
        std::fprintf(stderr, "the palette did not show\n");
        return 1;
    }
    bench::Sequence sequence;
    const QStringList texts = textsToType(titles, textsTyped, sequence);
    if (profiled) QProcess::execute(QStringLiteral("callgrind_control"), {QStringLiteral("-i"), QStringLiteral("on"), QString::number(pid)});
    const double cpuBefore = lumera.cpuMs();
    const bool verbose = argc > 1 && QByteArray(argv[1]) == "--each";
    if (verbose)
        for (const QString& text : texts) std::printf("text: %s\n", qPrintable(text));
    // Every grab of the rows goes into one image of the most they may reach.
    const QRect most = Card::withFooter(card->rows, card->rows.height());
    bench::SharedImage rowsImage(display, most.width(), most.height());
    const KeyTimes times = typeWatchingDamage(display, window, damage, keys, texts, *card, rowsImage, verbose);
    const double cpu = lumera.cpuMs() - cpuBefore;
    if (profiled) QProcess::execute(QStringLiteral("callgrind_control"), {QStringLiteral("-i"), QStringLiteral("off"), QString::number(pid)});
    const int keysTyped = int(times.first.size());

    // The check: the same typing, the answer found in the rows' pixels alone.
    // The same texts in a palette opened again, which knows none of their answers yet.
    keys.press(XK_Escape);
    damage.untilQuiet(quietMs * 3, 10000);
    keys.press(XK_k, XK_Control_L);
    damage.untilQuiet(quietMs * 3, 10000);
    card->look(display, window);
    const Answers grabbed = typeGrabbingPixels(display, window, damage, keys, texts, *card, rowsImage, verbose);
    const bench::Finished finished = lumera.end();
    damage.stop();

    std::printf("typed %d texts (%d keys), words of real titles; each key sent by XTest, the screen watched by "
                "XDamage on the program's windows, the rows' pixels (at most %dx%d at %d,%d, down to the card's "
                "footer as the screen shows it, the footer with them) grabbed at each drawing; a key's answer is the last drawing that changed the "
                "rows before they stayed still for %g ms\n",
                int(texts.size()), keysTyped, card->rows.width(), card->rows.height(), card->rows.x(), card->rows.y(),
                quietMs);
    const std::vector<double> damageAnswers = answered(times.answers), pixels = answered(grabbed);
    if (damageAnswers.size() < times.answers.size())
        std::printf("keys that left the rows as they were: %zu\n", times.answers.size() - damageAnswers.size());
    std::printf("palette first drawing after a key, 100,000 documents: p50 %.2f ms, p99 %.2f ms\n",
                percentile(times.first, 0.5), percentile(times.first, 0.99));
    std::printf("palette answer drawn after a key, 100,000 documents: p50 %.2f ms, p99 %.2f ms (goal under 16 ms)\n",
                percentile(damageAnswers, 0.5), percentile(damageAnswers, 0.99));
    const double pixelsP50 = percentile(pixels, 0.5), pixelsP99 = percentile(pixels, 0.99);
    const double damageP50 = percentile(damageAnswers, 0.5), damageP99 = percentile(damageAnswers, 0.99);
    std::printf("check, the same texts in the palette opened again, %zu keys timed by grabbing every row's pixels "
                "over and over until still, the card's footer with them where it finally stands: p50 %.2f ms, "
                "p99 %.2f ms; from the damage figures p50 by %.0f %%, p99 by %.0f %%\n",
                pixels.size(), pixelsP50, pixelsP99,
                damageP50 > 0 ? 100.0 * std::abs(pixelsP50 - damageP50) / damageP50 : 0.0,
                damageP99 > 0 ? 100.0 * std::abs(pixelsP99 - damageP99) / damageP99 : 0.0);
    // Both rounds type the same keys into a palette in the same state, so each key's two answers
    // stand side by side: whether the damage events find the answer the pixels show, apart from
    // the machine's speed, which may drift between the rounds and moves a p99 of some 600 keys.
    std::vector<double> later;
    for (std::size_t k = 0; k < std::min(times.answers.size(), grabbed.size()); ++k)
        if (times.answers[k] && grabbed[k]) later.push_back(*times.answers[k] - *grabbed[k]);
    const auto near = std::count_if(later.begin(), later.end(), [](double ms) { return std::abs(ms) <= 1; });
    std::printf("check, key by key, %zu keys answered in both rounds: the damage answer minus the pixels' p50 "
                "%+.2f ms, within 1 ms of it for %.0f %% of the keys\n",
                later.size(), percentile(later, 0.5), later.empty() ? 0.0 : 100.0 * double(near) / double(later.size()));
    std::printf("program CPU while typing: %.2f ms a key; peak memory %.1f MB (from the kernel, the whole run); "
                "%d cores given; %s\n",
                keysTyped > 0 ? cpu / keysTyped : 0.0, finished.peakMB, bench::coresGiven(), qPrintable(watching));
    return 0;
}
