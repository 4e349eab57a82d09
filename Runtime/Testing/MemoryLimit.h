#pragma once
// Runs check in a forked child whose address space may grow by at most
// extraBytes past what it holds at the fork (without a limit under the address
// and thread sanitizers, whose shadow memory needs more): true when check
// answered true, false when it answered false or the child died, as it does
// when an allocation past the limit is used.

#include <cstddef>
#include <functional>

bool PassesWithinMemory(size_t extraBytes, const std::function<bool()>& check);
