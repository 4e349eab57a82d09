#pragma once
// Package inputs for tests: an identifier, a kit value type, a name and the
// first two components of the default.

#include "Kits/SubstanceKit/SubstancePackage.h"

inline SubstancePackageInput SubstanceTestInput(uint32_t identifier, uint32_t type,
                                                const char* name, float x = 0, float y = 0)
{
    SubstancePackageInput input;
    input.identifier = identifier;
    input.type = type;
    input.name = name;
    input.defaults[0] = x;
    input.defaults[1] = y;
    return input;
}
