#pragma once
// The type-tree-matched read backend: reads an object whose stored layout (its
// stored type tree) differs from the running code's, looking each field up by
// name among the stored fields.
//
// What is here is the backend's entry point: construction, the version queries
// and every transfer call a class routine makes. Field lookup is not part of
// it yet: every field is treated as not stored and keeps its current value.

#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferOptions.h"

class TypeTree;

class TypeTreeReadTransfer : public TransferBackendKind<true, false, false, false>
{
public:
    // The stored tree describes the object's byteSize bytes at basePosition of
    // the reader's cache.
    TypeTreeReadTransfer(const TypeTree& storedTree, size_t basePosition, size_t byteSize,
                         uint32_t options, MemLabelIdentifier label)
        : m_Options(options), m_MemLabel(label), m_BasePosition(basePosition), m_ByteSize(byteSize),
          m_StoredTree(&storedTree)
    {
    }

    uint32_t GetOptions() const { return m_Options; }
    MemLabelIdentifier GetMemoryLabel() const { return m_MemLabel; }
    CachedBlockReader& GetCachedReader() { return m_Reader; }
    const TypeTree& GetStoredTree() const { return *m_StoredTree; }
    size_t GetBasePosition() const { return m_BasePosition; }
    size_t GetByteSize() const { return m_ByteSize; }

    bool IsSwapping() const { return (m_Options & kSwapEndianess) != 0; }

    void SetVersion(int version) { m_ExpectedVersion = version; }
    // Queries on the stored version of the field being read (none is found).
    bool IsCurrentVersion() const { return true; }
    bool IsStoredVersion(int) const { return false; }
    bool IsStoredVersionAtMost(int) const { return false; }
    // Whether the field transferred last was found in the stored data.
    bool DidReadLastField() const { return m_DidReadLastField; }

    void Align() {}

    template <class T>
    void Transfer(T&, const char*, uint32_t = kNoFieldMetaFlags)
    {
        m_DidReadLastField = false;
    }

    template <class T>
    void TransferRoot(T& object)
    {
        object.Transfer(*this);
    }

    // Raw byte blocks: a block not stored leaves byteSize as given.
    void TransferTypeless(uint32_t*, const char*, uint32_t = kNoFieldMetaFlags)
    {
        m_DidReadLastField = false;
    }
    void TransferTypelessData(uint32_t, void*) {}

private:
    uint32_t m_Options;
    MemLabelIdentifier m_MemLabel;
    CachedBlockReader m_Reader;
    size_t m_BasePosition;
    size_t m_ByteSize;
    const TypeTree* m_StoredTree;
    int m_ExpectedVersion = 1;
    bool m_DidReadLastField = false;
};
