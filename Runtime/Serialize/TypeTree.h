#pragma once
// A type tree: the stored layout of one class, one node per field in the
// order the class transfer routine visits them (depth first, parent before
// children). Names are offsets: bit 31 set for the common-string block, else
// into the tree's own string buffer.

#include <cstddef>
#include <cstdint>

#include "Foundation/Allocator/MemoryLabels.h"
#include "Foundation/Utilities/DynamicArray.h"

struct TypeTreeNode
{
    uint16_t version;
    uint8_t level;    // 0 for the root, parent + 1 for a child
    uint8_t isArray;  // an array node: children "size", then "data"
    uint32_t typeName;
    uint32_t fieldName;
    int32_t byteSize;  // -1 when variable
    int32_t index;     // running field index; -1 when not counted
    uint32_t metaFlags;
};
static_assert(sizeof(TypeTreeNode) == 24);

class TypeTree
{
public:
    enum : uint32_t
    {
        kCommonStringBit = 0x80000000u
    };

    explicit TypeTree(MemLabelIdentifier label = kMemTypeTree);

    // Back to a new tree: one root node with the defaults.
    void Reset();
    // Appends a node with the defaults one level below the parent; returns its index.
    int AddChildNode(int parent);
    void SetTypeName(int node, const char* name);
    void SetFieldName(int node, const char* name);
    // The field's byte offset inside the object (bit 31: inside the secondary range).
    void SetByteOffset(int node, int32_t offset);
    // -1 when none was recorded.
    int32_t GetByteOffset(int node) const;

    int GetNodeCount() const { return int(m_Nodes.size()); }
    TypeTreeNode& GetNode(int node) { return m_Nodes[size_t(node)]; }
    const TypeTreeNode& GetNode(int node) const { return m_Nodes[size_t(node)]; }
    const char* GetTypeName(int node) const { return NameAt(GetNode(node).typeName); }
    const char* GetFieldName(int node) const { return NameAt(GetNode(node).fieldName); }
    const dynamic_array<char>& GetStringBuffer() const { return m_StringBuffer; }

    // Stored forms by file version: the blob form for version 10 and above 11,
    // the recursive form for every other version. ReadStored replaces the tree
    // with the one stored in [read, end) and moves read past it; it fails on a
    // truncated or malformed block, and the tree is then not to be used.
    [[nodiscard]] bool ReadStored(const uint8_t*& read, const uint8_t* end, int fileVersion,
                                  bool swap);
    void WriteStored(dynamic_array<uint8_t>& out, int fileVersion, bool swap) const;
    static bool IsBlobForm(int fileVersion) { return fileVersion == 10 || fileVersion > 11; }

private:
    bool ReadBlob(const uint8_t*& read, const uint8_t* end, bool swap);
    bool ReadRecursive(const uint8_t*& read, const uint8_t* end, int fileVersion, bool swap);

    uint32_t StoreName(const char* name);
    const char* NameAt(uint32_t offset) const;

    dynamic_array<TypeTreeNode> m_Nodes;
    dynamic_array<char> m_StringBuffer;
    dynamic_array<int32_t> m_ByteOffsets;
};
