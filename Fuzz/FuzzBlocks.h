#pragma once
// An input's bytes as the cached readers see a file: blocks of 64 bytes; and
// an engine object read from them by the reader an input picked.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions.h"

class FuzzBlocks
{
public:
    FuzzBlocks(const uint8_t* data, size_t size) : m_Cache(nullptr, 0, kBlockSize)
    {
        for (size_t at = 0; at < size || m_Blocks.empty(); at += kBlockSize)
        {
            m_Storage.emplace_back(kBlockSize, 0);
            std::memcpy(m_Storage.back().data(), data + at,
                        std::min(kBlockSize, size - std::min(at, size)));
            m_Blocks.push_back(m_Storage.back().data());
        }
        m_Cache = MemoryCacherReadBlocks(m_Blocks.data(), int(size), kBlockSize);
    }
    MemoryCacherReadBlocks& GetCache() { return m_Cache; }

private:
    static constexpr size_t kBlockSize = 64;
    std::vector<std::vector<uint8_t>> m_Storage;
    std::vector<uint8_t*> m_Blocks;
    MemoryCacherReadBlocks m_Cache;
};

// Reads the object's stored form from the bytes: reader 0 native, 1
// byte-swapped, 2 matched against the class's own type tree, which is made
// once from an object that make creates.
template <class T>
void FuzzReadObject(int reader, const uint8_t* data, size_t size, T& object, T* (*make)())
{
    FuzzBlocks blocks(data, size);
    auto read = [&](auto&& transfer)
    {
        transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, size);
        object.VirtualTransfer(transfer);
        transfer.GetCachedReader().EndRead();
    };
    if (reader == 2)
    {
        // Kept for the whole run: the runtime stops before static destructors would free it.
        static const TypeTree& s_Tree = *new TypeTree(
            [make]
            {
                TypeTree tree;
                T* model = make();
                GenerateObjectTypeTree(*model, tree, 0);
                DestroySingleObject(model);
                return tree;
            }());
        read(TypeTreeReadTransfer(s_Tree, 0, size, 0, kMemTempAlloc));
    }
    else if (reader == 1)
        read(SwappedBinaryReadTransfer(0, kMemTempAlloc));
    else
        read(BinaryReadTransfer(0, kMemTempAlloc));
}
