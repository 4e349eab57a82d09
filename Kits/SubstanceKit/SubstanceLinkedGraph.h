#pragma once
// What linked data holds, shared by the linker that writes it and the handles
// that read it: the inputs (constants kept with their value), the package
// outputs the linked outputs read (with their prototype's "$outputsize",
// "$randomseed" and "$time" inputs), and the linked outputs with their
// channel mappings. Written after "TVSL" and version 1 with the package's
// stream.

#include <cstdint>
#include <vector>

#include "Kits/SubstanceKit/SubstanceKit.h"
#include "Kits/SubstanceKit/SubstancePackage.h"

struct SubstanceLinkedInput
{
    SubstancePackageInput input;
    uint32_t constant = 0;
    int32_t constantValues[4] = {0, 0, 0, 0};
};

struct SubstanceLinkedSource
{
    SubstancePackageOutput output;
    uint32_t sizeInput = 0;  // identifiers; 0 for none
    uint32_t seedInput = 0;
    uint32_t timeInput = 0;
};

struct SubstanceLinkedOutput
{
    uint32_t uid = 0;
    uint32_t format = kSubstanceFormatRGBA8;
    int32_t mipCount = 0;
    SubstanceChannelMapping mapping = {};
};

struct SubstanceLinkedGraph
{
    std::vector<SubstanceLinkedInput> inputs;
    std::vector<SubstanceLinkedSource> sources;
    std::vector<SubstanceLinkedOutput> outputs;
};

std::vector<uint8_t> WriteSubstanceLinkedGraph(const SubstanceLinkedGraph& graph);
uint32_t ReadSubstanceLinkedGraph(const void* data, size_t size, SubstanceLinkedGraph& graph);
