#pragma once
// Seed corpora are made in code, one way for every target: beside its
// LLVMFuzzerTestOneInput each target defines MakeFuzzSeeds(). The replay
// executable writes them (`<Name>Replay --write-seeds <folder>`) and checks
// that the stored corpus holds each of them byte for byte (`--check-seeds`).

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

struct FuzzSeed
{
    std::string name;  // the file name in the corpus folder
    std::vector<uint8_t> bytes;
};
using FuzzSeeds = std::vector<FuzzSeed>;

// The target's seed corpus: the same bytes on every run.
FuzzSeeds MakeFuzzSeeds();

inline std::vector<uint8_t> FuzzBytes(std::string_view text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Leading bytes, then each range's bytes, in one buffer of the whole size.
template <class... Ranges>
std::vector<uint8_t> FuzzJoin(std::initializer_list<uint8_t> head, const Ranges&... ranges)
{
    std::vector<uint8_t> out((head.size() + ... + size_t(std::size(ranges))));
    [[maybe_unused]] auto at = std::copy(head.begin(), head.end(), out.begin());
    ((at = std::copy(std::begin(ranges), std::end(ranges), at)), ...);
    return out;
}

// Seeds that are texts as they stand (string_view literals keep embedded zeros).
struct FuzzTextSeed
{
    const char* name;
    std::string_view text;
};
template <size_t N>
FuzzSeeds FuzzTextSeeds(const FuzzTextSeed (&seeds)[N])
{
    FuzzSeeds out;
    for (const FuzzTextSeed& seed : seeds)
        out.push_back({seed.name, FuzzBytes(seed.text)});
    return out;
}

// The current layout of a structure with a Transfer routine, its root "Base".
template <class T>
void MakeSeedTypeTree(TypeTree& tree)
{
    T fields;
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.Transfer(fields, "Base");
}
