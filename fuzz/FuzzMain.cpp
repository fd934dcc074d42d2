// The sample runs of the fuzz targets where clang's libFuzzer is not there (g++ builds). All the
// targets are linked into one program, fuzz_samples, each under its own name (the build renames
// their entry points), since each would otherwise be a copy of the whole sanitized library:
//
//     fuzz_samples <target> [file or folder]...
//
// feeds each file named, and each file under a folder named, to the target once, as it stands;
// with no name it feeds the target's sample inputs (fuzz/corpus/<target>/). A failed check or a
// sanitizer's finding ends the run as it would end a fuzzing run; the input that did it is the
// last one named on the output.

#include "FuzzTargets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

const FuzzTarget *findTarget(const char *name)
{
    for (std::size_t i = 0; i < FuzzTargetCount; ++i)
        if (std::strcmp(FuzzTargets[i].name, name) == 0)
            return &FuzzTargets[i];
    return nullptr;
}

int usage()
{
    std::fprintf(stderr, "usage: fuzz_samples <target> [file or folder]...\ntargets:");
    for (std::size_t i = 0; i < FuzzTargetCount; ++i)
        std::fprintf(stderr, " %s", FuzzTargets[i].name);
    std::fprintf(stderr, "\n");
    return 1;
}

// The files of a name: the file itself, or every regular file under the folder, in name order so
// that a run is the same each time.
bool collectInputs(const fs::path &name, std::vector<fs::path> &inputs)
{
    std::error_code error;
    if (fs::is_regular_file(name, error)) {
        inputs.push_back(name);
        return true;
    }
    if (!fs::is_directory(name, error)) {
        std::fprintf(stderr, "no such input file or folder: %s\n", name.c_str());
        return false;
    }
    std::vector<fs::path> found;
    for (fs::recursive_directory_iterator it(name, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error))
            found.push_back(it->path());
    if (error) {
        std::fprintf(stderr, "the folder %s cannot be read: %s\n", name.c_str(), error.message().c_str());
        return false;
    }
    std::sort(found.begin(), found.end());
    inputs.insert(inputs.end(), found.begin(), found.end());
    return true;
}

bool readInput(const fs::path &path, std::vector<std::uint8_t> &bytes)
{
    std::ifstream file(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return file.is_open() && !file.bad();
}

} // namespace

int main(int argc, char **argv)
{
    const FuzzTarget *target = argc > 1 ? findTarget(argv[1]) : nullptr;
    if (!target)
        return usage();
    // The target sees the command line as libFuzzer would hand it over: the program, then its
    // arguments.
    std::vector<char *> arguments { argv[0] };
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    char **values = arguments.data();
    if (target->initialize)
        target->initialize(&count, &values);

    std::vector<fs::path> inputs;
    bool named = false;
    bool complete = true;
    for (int i = 1; i < count; ++i) {
        // libFuzzer's options mean nothing here; a command line written for it still runs.
        if (values[i][0] == '-')
            continue;
        named = true;
        complete = collectInputs(values[i], inputs) && complete;
    }
    if (!named)
        complete = collectInputs(target->corpus, inputs) && complete;
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs to run\n");
        return 1;
    }

    std::vector<std::uint8_t> bytes;
    for (const fs::path &input : inputs) {
        if (!readInput(input, bytes)) {
            std::fprintf(stderr, "the input %s cannot be read\n", input.c_str());
            complete = false;
            continue;
        }
        std::fprintf(stderr, "Running: %s (%zu bytes)\n", input.c_str(), bytes.size());
        // As libFuzzer does, each input gets a block of exactly its size (so that the address
        // sanitizer sees a read past its end), and an empty one a valid pointer too.
        const auto copy = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        target->testOneInput(copy.get(), bytes.size());
    }
    std::fprintf(stderr, "Executed %zu inputs\n", inputs.size());
    return complete ? 0 : 1;
}
