#pragma once
// Computing outputs of a package at once, for tools and tests: the package
// pushed alone, the outputs shuffled channel for channel, linked and
// computed with every input at its default (or the values given).

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "Kits/SubstanceKit/SubstanceKit.h"

struct SubstanceBakedOutput
{
    uint32_t packageUID = 0;
    std::vector<uint8_t> pixels;  // the whole chain in the format
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t mipCount = 0;
};

struct SubstanceBakeRequest
{
    uint32_t packageUID = 0;
    uint32_t format = kSubstanceFormatRGBA8;
    int32_t mipCount = 1;  // 0: a full chain
};

// Links the requested outputs of the package into linked data and answers
// the linked UIDs in request order.
uint32_t SubstanceLinkOutputs(const void* package, size_t size,
                              const std::vector<SubstanceBakeRequest>& requests,
                              std::vector<uint8_t>& linked, std::vector<uint32_t>& linkedUIDs);

// Computes the requested outputs; inputs by identifier take the values given
// (four floats; integer inputs take them rounded toward zero).
uint32_t SubstanceBakeOutputs(const void* package, size_t size,
                              const std::vector<SubstanceBakeRequest>& requests,
                              const std::map<uint32_t, std::vector<float>>& inputs,
                              std::vector<SubstanceBakedOutput>& outputs);
