#pragma once
// What the unused-asset scan asks of the objects it walks: game objects and
// components mark the objects they hold as reached through this function,
// which the scan defines (Runtime/GameCode/UnloadUnusedAssets.cpp), without
// knowing the scan.

class GenericSlowGarbageCollector;

// ID 0, unknown IDs and objects already marked are passed over.
void MarkObjectReached(GenericSlowGarbageCollector& collector, int instanceID);
