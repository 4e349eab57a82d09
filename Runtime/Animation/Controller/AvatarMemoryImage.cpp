#include "Runtime/Animation/Controller/AvatarMemoryImage.h"

#include <cstring>

#include "Runtime/Serialize/ConstantBlobWriter.h"

namespace movira
{
namespace
{
// Native order, 8-byte offsets with the cache slot, nothing folded.
void WriteImage(const AvatarMemory& memory, dynamic_array<uint8_t>& buffer)
{
    ConstantBlobWriter writer(buffer, kNoTransferOptions, ConstantBlobWriter::kRunningPlatform);
    writer.SetFoldDuplicates(false);
    // The writer only reads through the record.
    writer.TransferRoot(const_cast<AvatarMemory&>(memory));
}

AvatarMemory* CopyImage(const dynamic_array<uint8_t>& image, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(image.size(), 16);
    if (block != nullptr)
        std::memcpy(block, image.data(), image.size());
    return static_cast<AvatarMemory*>(block);
}
}  // namespace

AvatarMemory* CopyAvatarMemory(const AvatarMemory& memory, memory::Allocator& allocator,
                               size_t& size)
{
    dynamic_array<uint8_t> image(kMemDynamicArray);
    WriteImage(memory, image);
    size = image.size();
    return CopyImage(image, allocator);
}

AvatarMemory* RestoreAvatarMemory(const AvatarMemory& frame, AvatarMemory* block, size_t& blockSize,
                                  memory::Allocator& allocator)
{
    dynamic_array<uint8_t> image(kMemDynamicArray);
    WriteImage(frame, image);
    if (block != nullptr)
    {
        memory::InPlaceAllocator inPlace(block, blockSize);
        if (AvatarMemory* copy = CopyImage(image, inPlace))
            return copy;
    }
    void* fresh = allocator.Allocate(image.size(), 16);
    if (fresh == nullptr)
        return nullptr;
    if (block != nullptr)
        allocator.Deallocate(block);
    blockSize = image.size();
    memory::InPlaceAllocator inPlace(fresh, image.size());
    return CopyImage(image, inPlace);
}
}  // namespace movira
