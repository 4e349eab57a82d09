#pragma once
// The fixed component dependency data: which classes a component needs on its
// game object before it can be added, which existing components keep it out,
// and of which classes a game object may hold several. Built from the class
// registry on the first query (after the registry is initialised); each set is
// sorted by class ID.

#include "Foundation/Utilities/DynamicArray.h"

using ClassIDSet = dynamic_array<int, alignof(int)>;

const ClassIDSet& GetRequiredComponents(int classID);
const ClassIDSet& GetConflictingComponents(int classID);
// Tested with the exact class, not its bases.
bool AllowsMultipleComponents(int classID);
