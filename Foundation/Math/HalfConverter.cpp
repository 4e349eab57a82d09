/*
 * Builds the shared float-to-half table at compile time, ready before any code runs.
 */
#include "Foundation/Math/HalfConverter.h"

namespace
{
constexpr HalfConverter MakeHalfConverter()
{
    HalfConverter table{};
    HalfConverter::Initialize(table);
    return table;
}
}  // namespace

constinit HalfConverter g_HalfConverter = MakeHalfConverter();
