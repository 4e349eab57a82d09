#pragma once
// An input's bytes as the cached readers see a file: blocks of 64 bytes; and
// an engine object read from them by the reader an input picked.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"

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

inline int FuzzQuiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

// Every class registered and initialised, the console quiet (corrupt data
// reports on it): once per process.
inline void FuzzStartClasses()
{
    static const bool s_Started = []
    {
        SetConsolePrintCallback(&FuzzQuiet);
        RegisterAllClasses();
        InitializeAllClasses();
        CallClassInitializers();
        return true;
    }();
    (void)s_Started;
}

// A new object of the class, as the loader makes one.
template <class T>
T* FuzzNewObject()
{
    return static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// Reads the object's stored form from the bytes through one backend.
template <class T, class Transfer>
void FuzzReadObjectWith(Transfer&& transfer, const uint8_t* data, size_t size, T& object)
{
    FuzzBlocks blocks(data, size);
    transfer.GetCachedReader().InitRead(blocks.GetCache(), 0, size);
    object.VirtualTransfer(transfer);
    transfer.GetCachedReader().EndRead();
}

// Reads the object's stored form from the bytes: reader 0 native, 1
// byte-swapped, 2 matched against the class's own type tree, which is made
// once from an object that make creates.
template <class T>
void FuzzReadObject(int reader, const uint8_t* data, size_t size, T& object, T* (*make)())
{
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
        FuzzReadObjectWith(TypeTreeReadTransfer(s_Tree, 0, size, 0, kMemTempAlloc), data, size,
                           object);
    }
    else if (reader == 1)
        FuzzReadObjectWith(SwappedBinaryReadTransfer(0, kMemTempAlloc), data, size, object);
    else
        FuzzReadObjectWith(BinaryReadTransfer(0, kMemTempAlloc), data, size, object);
}

// The file version of the stored trees that inputs carry.
constexpr int kFuzzStoredTreeVersion = 15;

// Reads the object against a stored tree the input carries: a u16 length,
// the tree in its stored form, then the object's bytes. Inputs without a
// readable tree read nothing.
template <class T>
void FuzzReadObjectWithStoredTree(const uint8_t* data, size_t size, T& object)
{
    if (size < 2)
        return;
    const size_t treeLength = std::min<size_t>(data[0] | (size_t(data[1]) << 8), size - 2);
    const uint8_t* read = data + 2;
    TypeTree tree;
    if (!tree.ReadStored(read, data + 2 + treeLength, kFuzzStoredTreeVersion, false))
        return;
    const size_t objectSize = size - 2 - treeLength;
    FuzzReadObjectWith(TypeTreeReadTransfer(tree, 0, objectSize, 0, kMemTempAlloc),
                       data + 2 + treeLength, objectSize, object);
}

// The head FuzzReadObjectWithStoredTree reads: the tree's length and stored form.
inline std::vector<uint8_t> FuzzStoredTree(const TypeTree& tree)
{
    dynamic_array<uint8_t> stored(kMemTempAlloc);
    tree.WriteStored(stored, kFuzzStoredTreeVersion, false);
    std::vector<uint8_t> head = {uint8_t(stored.size()), uint8_t(stored.size() >> 8)};
    head.insert(head.end(), stored.begin(), stored.end());
    return head;
}

// What was read is a stored form of its own: written, read back and written
// again, the same; traps otherwise.
template <class T>
void FuzzCheckRoundTrip(T& object)
{
    const std::vector<uint8_t> written = WriteObjectToBytes(object);
    T* copy = FuzzNewObject<T>();
    if (ReadObjectFromBytes(written, *copy) != written.size() ||
        WriteObjectToBytes(*copy) != written)
        __builtin_trap();
    DestroySingleObject(copy);
}
