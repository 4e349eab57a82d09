#pragma once
// Fixtures of the animation constant tests, the fuzz seeds and benchmarks: a
// screen's controller built in memory, stream round trips through every
// backend with a blob allocator, and a stream re-built in the other byte
// order from its type tree.

#include <cstdint>

#include "Runtime/Animation/Constants/ControllerConstant.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/TypeTree.h"

namespace movira
{
// The blob root field pair of a controller asset.
struct ControllerBlob
{
    uint32_t m_ControllerSize = 0;
    ControllerConstant* m_Controller = nullptr;

    static const char* GetTypeString() { return "ControllerBlob"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobRoot(transfer, m_Controller, "m_Controller", m_ControllerSize,
                         "m_ControllerSize");
    }
};

// Hidden -> Showing (trigger "Show") -> Shown (exit time) -> Hiding (trigger
// "Hide") -> Hidden (exit time); each state a one-leaf blend tree playing
// clip i; one layer with a skeleton mask; parameters "Show" and "Hide".
ControllerConstant* BuildScreenController(memory::Allocator& allocator);
constexpr uint32_t kScreenClipCount = 4;

uint32_t NameHash(const char* name);

// value written with BinaryWriteTransfer, its blob allocator set.
template <class T>
Bytes WriteBlob(T& value, memory::Allocator& allocator);
// Read with a stream backend; false when the reader was flagged.
template <class Backend, class T>
bool ReadBlob(const Bytes& bytes, T& value, memory::Allocator& allocator);
template <class Backend, class T>
bool ReadBlob(CacheReaderBase& cache, size_t size, T& value, memory::Allocator& allocator);
// Read with the type-tree backend against the stored tree.
template <class T>
bool ReadMatchedBlob(const TypeTree& stored, const Bytes& bytes, T& value,
                     memory::Allocator& allocator);
template <class T>
bool ReadMatchedBlob(const TypeTree& stored, CacheReaderBase& cache, size_t size, T& value,
                     memory::Allocator& allocator, uint32_t options = kNoTransferOptions);
// The type tree of a T as the field "Base".
template <class T>
void GenerateTree(TypeTree& tree);

// The stream stored with the tree, every value of 2, 4 or 8 bytes reversed.
Bytes SwapByTypeTree(const TypeTree& tree, const Bytes& bytes);
}  // namespace movira

#include "Runtime/Animation/Constants/Tests/ControllerTestData.inl"
