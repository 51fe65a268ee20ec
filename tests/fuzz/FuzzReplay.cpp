// A fuzz target's entry point run over saved inputs, without libFuzzer: the sanitizer tests
// build each target with this main and replay its seeds, so every target's inputs are
// checked on each test run while the fuzzing itself stays in scripts/fuzz.
//   fuzz_NAME_replay FILE_OR_FOLDER...   (folders are read through, as libFuzzer reads them)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::filesystem::path> inputsUnder(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> inputs;
    if (std::filesystem::is_directory(path)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    } else {
        inputs.push_back(path);
    }
    // A fixed order, so that a failure names the same input on every run.
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

bool replay(const std::filesystem::path& input) {
    std::ifstream file(input, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "replay: cannot read %s\n", input.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), {}};
    // The failing input is named before it runs: a sanitizer report ends the process.
    std::fprintf(stderr, "replay: %s\n", input.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    // libFuzzer starts with the empty input (at a real address); so does the replay.
    static const std::uint8_t nothing[1] = {};
    LLVMFuzzerTestOneInput(nothing, 0);
    int count = 0;
    bool readable = true;
    for (int i = 1; i < argc; ++i)
        for (const auto& input : inputsUnder(argv[i])) {
            readable = replay(input) && readable;
            ++count;
        }
    std::printf("replayed %d inputs\n", count);
    return readable ? 0 : 1;
}
