/*
 * Defines the zero-initialized storage for the bit table that IsDerivedFromClassID reads.
 */
#include "Runtime/ObjectTypes/ObjectDefines.h"

uint32_t ClassRegistryDetail::g_DerivationBits[ClassRegistryDetail::kDerivationWordCount];
