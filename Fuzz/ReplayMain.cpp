// Replays every file of the given folders through a fuzz target's entry point,
// so that its seed corpus and every crasher found run as an ordinary test.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Runtime/GameCode/RuntimeInitialize.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    RuntimeInitialize();
    size_t count = 0;
    for (int i = 1; i < argc; ++i)
    {
        std::error_code error;
        if (!std::filesystem::is_directory(argv[i], error))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i]))
        {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            ++count;
        }
    }
    RuntimeCleanup();
    std::printf("replayed %zu inputs\n", count);
    // A target without seeds tests nothing: treat a missing corpus as a failure.
    return count > 0 ? 0 : 1;
}
