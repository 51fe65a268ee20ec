// Speed and ratio of the LZFSE codec: each reference fixture and 1.1 and 4 MB of generated JSON.
// Prints MB/s (of uncompressed bytes, per second of processor time on one core) for compress
// and decompress, the ratio, and for the fixtures our stream's size as a percentage of the
// reference stream's.

#include "Library/Compression/Lzfse.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace lumera;

namespace {

// Seconds of processor time this thread has used: on a busy machine wall time would count the
// time other programs had the core.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seconds one run of `work` takes at best: runs are timed in batches of at least 50 ms (reading
// the clock costs more than a tiny run), best of five batches.
double bestSeconds(const std::function<void()>& work) {
    auto timeBatch = [&](int runs) {
        const double start = threadSeconds();
        for (int i = 0; i < runs; ++i)
            work();
        return threadSeconds() - start;
    };
    int runs = 1;
    double elapsed = timeBatch(runs);
    while (elapsed < 0.05) {
        runs *= 2;
        elapsed = timeBatch(runs);
    }
    double best = elapsed / runs;
    for (int round = 0; round < 4; ++round)
        best = std::min(best, timeBatch(runs) / runs);
    return best;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Records like a document's stored blocks: repeated keys, varied text.
QByteArray generatedJson(qsizetype size) {
    static const char* const kWords[] = {"the",   "reading", "of",      "a",     "library",
                                         "word",  "and",     "page",    "quiet", "margin",
                                         "to",    "light",   "session", "agent", "folder",
                                         "notes", "claim",   "source",  "pace",  "frame"};
    uint64_t state = 88172645463325252ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    QByteArray out("{\"blocks\":[");
    for (int i = 0; out.size() < size; ++i) {
        out += "{\"id\":\"b" + QByteArray::number(i) +
               "\",\"kind\":{\"paragraph\":{}},\"runs\":[{\"text\":\"";
        const int words = 5 + int(next() % 40);
        for (int w = 0; w < words; ++w) {
            out += kWords[next() % 20];
            out += w + 1 < words ? " " : ".";
        }
        out += "\",\"marks\":" + QByteArray::number(int(next() % 4)) + "}]},";
    }
    out.chop(1);
    return out + "]}";
}

void measure(const char* name, const QByteArray& input, qsizetype referenceSize) {
    const QByteArray stream = Lzfse::compress(input).value_or(QByteArray());
    const auto back = Lzfse::decompress(stream, input.size());
    if (!back || *back != input) {
        std::printf("%-14s ROUND TRIP FAILED\n", name);
        return;
    }
    const double mb = double(input.size()) / 1e6;
    const double compressSeconds = bestSeconds([&] { (void)Lzfse::compress(input); });
    const double decompressSeconds =
        bestSeconds([&] { (void)Lzfse::decompress(stream, input.size()); });
    std::printf("%-14s %9lld -> %8lld  ratio %5.2f  compress %7.1f MB/s  decompress %7.1f MB/s",
                name, (long long)input.size(), (long long)stream.size(),
                double(input.size()) / double(stream.size()), mb / compressSeconds,
                mb / decompressSeconds);
    if (referenceSize > 0) {
        std::printf("  vs reference %lld: %.1f%%", (long long)referenceSize,
                    100.0 * double(stream.size()) / double(referenceSize));
    }
    std::printf("\n");
}

// The repository's copy of the fixtures, found from this program's place in the build tree.
QString fixtureDir() {
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(exe).dir().absoluteFilePath(QStringLiteral("../../tests/fixtures/lzfse/"));
}

} // namespace

int main() {
    const QString dir = fixtureDir();
    for (const char* name : {"tiny", "small-json", "medium-text", "unicode", "random"}) {
        const QByteArray raw = readFile(dir + name + ".raw");
        const QByteArray reference = readFile(dir + name + ".lzfse");
        measure(name, raw, reference.size());
    }
    measure("json-1.1MB", generatedJson(1100 * 1000), 0);
    measure("json-4MB", generatedJson(4 << 20), 0);
    return 0;
}
