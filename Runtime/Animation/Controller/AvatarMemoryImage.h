#pragma once
// An animator's memory as one movable block: the avatar memory and every
// record it reaches, laid out as in memory (depth first, each target at its
// alignment, the OffsetPtr cache slots zero), so that a copy is used as the
// animator's memory directly and a frame is restored by copying over it.

#include <cstddef>

#include "Runtime/Animation/Constants/MoviraAllocator.h"
#include "Runtime/Animation/Controller/ControllerRecords.h"

namespace movira
{
// A block of the image from the allocator, or null when it yields none; the
// image's size goes to size in both cases.
AvatarMemory* CopyAvatarMemory(const AvatarMemory& memory, memory::Allocator& allocator,
                               size_t& size);

// Copies the frame over the block (block and blockSize describe it) when it
// fits; otherwise a new block of the frame's size (alignment 16) takes it and
// the old one goes back to the allocator. Returns the block now holding the
// frame, or null when the allocator yields no new block: the old block and
// blockSize then stay as they were.
AvatarMemory* RestoreAvatarMemory(const AvatarMemory& frame, AvatarMemory* block, size_t& blockSize,
                                  memory::Allocator& allocator);
}  // namespace movira
