#pragma once
// Objects of one class made side by side in one block of the collected heap,
// for pools of small objects that are made once and then walked in order
// again and again: allocated one by one, each would take the collector's next
// size class (a 64-byte object takes 80 bytes) and spread over more cache
// lines, between unrelated objects.

#include <cstdint>

#include "Kits/ScriptRuntime/ScriptRuntimeMetadata.h"

// Makes count objects of the class as ScriptRuntimeNewObject makes each (fields
// zeroed, no constructor run; the class initialiser first), one after the
// other in address order, each at a multiple of 16 bytes from the block's
// start, into objects[0 .. count). The block stays alive while any of its
// objects is reachable. A class whose objects need a finalizer (they cannot
// share a block), that has no instances, or a count below 1 gives false and
// makes nothing.
bool ScriptRuntimeNewObjectBlock(ScriptingClass* klass, int32_t count, System::Object** objects);
