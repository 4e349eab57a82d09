// The stored forms of a type tree.
//
// Blob form: u32 node count, u32 string-buffer size, the 24-byte node records,
// the string buffer. Recursive form: per node, depth first, the type name, the
// field name (both NUL-terminated) and i32 values whose set depends on the file
// version, the last one being the child count.

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Serialize/CommonStrings.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// The recursive form is read by recursion, so its depth is limited to levels 0 to 49 to bound the
// stack, and the children of one node are limited as well.
constexpr int kMaxRecursiveDepth = 50;
constexpr uint32_t kMaxRecursiveChildren = 5000;
// Node records are copied as raw memory, so this must equal sizeof(TypeTreeNode).
constexpr size_t kNodeRecordSize = 24;

uint32_t Swapped(uint32_t value, bool swap)
{
    return swap ? __builtin_bswap32(value) : value;
}

uint16_t Swapped(uint16_t value, bool swap)
{
    return swap ? __builtin_bswap16(value) : value;
}

// The level and isArray are single bytes and have no order to reverse.
void SwapNode(TypeTreeNode& node)
{
    node.version = Swapped(node.version, true);
    node.typeName = Swapped(node.typeName, true);
    node.fieldName = Swapped(node.fieldName, true);
    node.byteSize = int32_t(Swapped(uint32_t(node.byteSize), true));
    node.index = int32_t(Swapped(uint32_t(node.index), true));
    node.metaFlags = Swapped(node.metaFlags, true);
}

// On failure neither the cursor nor the value changes.
bool ReadU32(const uint8_t*& read, const uint8_t* end, bool swap, uint32_t& value)
{
    if (end - read < 4)
        return false;
    std::memcpy(&value, read, 4);
    value = Swapped(value, swap);
    read += 4;
    return true;
}

// A NUL-terminated name that ends before the end of the block.
const char* ReadName(const uint8_t*& read, const uint8_t* end)
{
    // The name returned points into the block itself, so it is valid only as long as the block is.
    if (read >= end)
        return nullptr;
    const void* terminator = std::memchr(read, 0, size_t(end - read));
    if (terminator == nullptr)
        return nullptr;
    const char* name = reinterpret_cast<const char*>(read);
    read = static_cast<const uint8_t*>(terminator) + 1;
    return name;
}

void WriteU32(dynamic_array<uint8_t>& out, uint32_t value, bool swap)
{
    value = Swapped(value, swap);
    size_t at = out.size();
    // The data pointer is taken after the resize, which may move the buffer.
    out.resize_uninitialized(at + 4, true);
    std::memcpy(out.data() + at, &value, 4);
}

void WriteBytes(dynamic_array<uint8_t>& out, const void* bytes, size_t size)
{
    size_t at = out.size();
    out.resize_uninitialized(at + size, true);
    // An empty source may have a null pointer, which memcpy must not be given.
    if (size != 0)
        std::memcpy(out.data() + at, bytes, size);
}

void WriteName(dynamic_array<uint8_t>& out, const char* name)
{
    // The terminator is written too, as ReadName finds the end of a name by it.
    WriteBytes(out, name, std::strlen(name) + 1);
}

// Reads the recursive form depth first. "read" refers to the caller's cursor, so it moves as nodes
// are read and stays where reading stopped on failure.
struct RecursiveReader
{
    TypeTree& tree;
    const uint8_t*& read;
    const uint8_t* end;
    int fileVersion;
    bool swap;

    bool ReadNode(int node, int depth)
    {
        if (depth >= kMaxRecursiveDepth)
            return Invalid();
        const char* typeName = ReadName(read, end);
        const char* fieldName = typeName != nullptr ? ReadName(read, end) : nullptr;
        if (fieldName == nullptr)
            return false;
        // Maps two stored spellings to the names basic fields are requested by, so such a field
        // matches directly instead of needing a converter.
        if (std::strcmp(typeName, "SInt32") == 0)
            typeName = CommonString(int);
        else if (std::strcmp(typeName, "UInt32") == 0)
            typeName = CommonString(unsigned_int);
        tree.SetTypeName(node, typeName);
        tree.SetFieldName(node, fieldName);

        // File version 3 stores neither the index nor the flags, so its nodes keep these defaults
        // and carry no alignment.
        uint32_t byteSize, index = uint32_t(-1), isArray, version, metaFlags = 0, ignored,
                           childCount;
        // After the first short read, "complete" stops the later ones. The values are used only
        // once all were read: 4 for version 3, 7 for version 2 and 6 otherwise.
        bool complete = ReadU32(read, end, swap, byteSize);
        if (fileVersion == 3)
        {
            complete =
                complete && ReadU32(read, end, swap, isArray) && ReadU32(read, end, swap, version);
        }
        else
        {
            if (fileVersion == 2)
                complete = complete && ReadU32(read, end, swap, ignored);
            complete = complete && ReadU32(read, end, swap, index) &&
                       ReadU32(read, end, swap, isArray) && ReadU32(read, end, swap, version) &&
                       ReadU32(read, end, swap, metaFlags);
        }
        complete = complete && ReadU32(read, end, swap, childCount);
        if (!complete)
            return false;

        // The record is filled before the first child is added, because adding nodes may move the
        // array; from then on the node is known by its index only.
        TypeTreeNode& record = tree.GetNode(node);
        record.byteSize = int32_t(byteSize);
        record.index = int32_t(index);
        record.isArray = uint8_t(isArray);
        record.version = uint16_t(version);
        record.metaFlags = metaFlags;
        // Checked before any child is added, so a corrupt count doesn't grow the tree.
        if (childCount > kMaxRecursiveChildren)
            return Invalid();
        for (uint32_t i = 0; i < childCount; ++i)
        {
            // Children are added as they are read, which keeps the flat array in depth-first
            // order.
            if (!ReadNode(tree.AddChildNode(node), depth + 1))
                return false;
        }
        return true;
    }

    static bool Invalid()
    {
        ErrorString("Fatal error while reading file. Header is invalid!");
        return false;
    }
};

// Writes the values in the order RecursiveReader::ReadNode takes them; the two must change
// together.
void WriteRecursiveNode(const TypeTree& tree, int node, dynamic_array<uint8_t>& out,
                        int fileVersion, bool swap)
{
    const TypeTreeNode& record = tree.GetNode(node);
    WriteName(out, tree.GetTypeName(node));
    WriteName(out, tree.GetFieldName(node));
    WriteU32(out, uint32_t(record.byteSize), swap);
    if (fileVersion == 3)
    {
        WriteU32(out, record.isArray, swap);
        WriteU32(out, record.version, swap);
    }
    else
    {
        // Fills the place of the value that the reader discards.
        if (fileVersion == 2)
            WriteU32(out, 0, swap);
        WriteU32(out, uint32_t(record.index), swap);
        WriteU32(out, record.isArray, swap);
        WriteU32(out, record.version, swap);
        WriteU32(out, record.metaFlags, swap);
    }

    int count = tree.GetNodeCount();
    uint32_t childCount = 0;
    // The subtree ends at the first node that is not deeper. For levels 0 1 2 2 1, the root has
    // two direct children, and the first of them has two of its own.
    for (int i = node + 1; i < count && tree.GetNode(i).level > record.level; ++i)
        childCount += tree.GetNode(i).level == record.level + 1;
    WriteU32(out, childCount, swap);
    // A second pass is needed because the count comes before the children in the stored form.
    for (int i = node + 1; i < count && tree.GetNode(i).level > record.level; ++i)
    {
        if (tree.GetNode(i).level == record.level + 1)
            WriteRecursiveNode(tree, i, out, fileVersion, swap);
    }
}
}  // namespace

// Replaces the tree's contents. A failed read resets it again, so no half-read nodes remain.
bool TypeTree::ReadStored(const uint8_t*& read, const uint8_t* end, int fileVersion, bool swap)
{
    Reset();
    bool succeeded = IsBlobForm(fileVersion) ? ReadBlob(read, end, swap)
                                             : ReadRecursive(read, end, fileVersion, swap);
    if (!succeeded)
        Reset();
    return succeeded;
}

bool TypeTree::ReadRecursive(const uint8_t*& read, const uint8_t* end, int fileVersion, bool swap)
{
    RecursiveReader reader{*this, read, end, fileVersion, swap};
    // Node 0 is filled without being added, so the tree must already have its root node here.
    return reader.ReadNode(0, 0);
}

bool TypeTree::ReadBlob(const uint8_t*& read, const uint8_t* end, bool swap)
{
    // Works on a copy of the cursor; the caller's moves only when the whole blob has been
    // accepted.
    const uint8_t* at = read;
    uint32_t nodeCount, bufferSize;
    if (!ReadU32(at, end, swap, nodeCount) || !ReadU32(at, end, swap, bufferSize))
        return false;
    // Computed in 64 bits: 0x10000000 nodes take 0x180000000 bytes, which 32 bits would cut to
    // 0x80000000 and let past the size check.
    uint64_t nodeBytes = uint64_t(nodeCount) * kNodeRecordSize;
    if (nodeCount == 0 || uint64_t(end - at) < nodeBytes + bufferSize)
        return false;

    // Nothing is allocated until the block is known to hold this many records.
    m_Nodes.resize_uninitialized(nodeCount);
    std::memcpy(m_Nodes.data(), at, size_t(nodeBytes));
    at += nodeBytes;
    m_StringBuffer.assign(reinterpret_cast<const char*>(at),
                          reinterpret_cast<const char*>(at) + bufferSize);
    at += bufferSize;

    // Own names must start inside the buffer and end there.
    const char* lastTerminator = nullptr;
    for (size_t i = bufferSize; i > 0; --i)
    {
        if (m_StringBuffer[i - 1] == '\0')
        {
            lastTerminator = m_StringBuffer.data() + i - 1;
            break;
        }
    }
    // Offsets below this have a terminator at or after them. For the bytes 'a', 0, 'b', 'c' the
    // limit is 2: offsets 0 and 1 pass, 2 would run off the end. Without a terminator no own name
    // passes.
    size_t ownNameLimit =
        lastTerminator != nullptr ? size_t(lastTerminator - m_StringBuffer.data()) + 1 : 0;
    auto nameIsValid = [ownNameLimit](uint32_t offset)
    {
        // This bit marks an offset into the shared block of common names instead of the tree's own
        // buffer.
        if ((offset & kCommonStringBit) != 0)
            return (offset & ~kCommonStringBit) < CommonStrings::kBlockSize;
        return offset < ownNameLimit;
    };

    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        TypeTreeNode& node = m_Nodes[i];
        // Must come before the checks, which need the offsets in native order.
        if (swap)
            SwapNode(node);
        // One root, and each node at most one level below the one before it.
        bool levelIsValid =
            i == 0 ? node.level == 0 : node.level >= 1 && node.level <= m_Nodes[i - 1].level + 1;
        // Children are found by scanning for the next level, so a node that jumped from level 0 to
        // 2 would belong to no parent. Levels 0 1 2 1 pass.
        if (!levelIsValid || !nameIsValid(node.typeName) || !nameIsValid(node.fieldName))
            return false;
    }
    read = at;
    return true;
}

// Appends to the buffer and keeps what it already holds. The swap flag must match the one later
// given to ReadStored.
void TypeTree::WriteStored(dynamic_array<uint8_t>& out, int fileVersion, bool swap) const
{
    if (!IsBlobForm(fileVersion))
    {
        WriteRecursiveNode(*this, 0, out, fileVersion, swap);
        return;
    }
    WriteU32(out, uint32_t(m_Nodes.size()), swap);
    WriteU32(out, uint32_t(m_StringBuffer.size()), swap);
    // Each node is taken by value, so swapping changes the copy and not this tree.
    for (TypeTreeNode node : m_Nodes)
    {
        if (swap)
            SwapNode(node);
        WriteBytes(out, &node, sizeof(node));
    }
    // Written unswapped, since names are plain bytes, and last, where ReadBlob looks for them.
    WriteBytes(out, m_StringBuffer.data(), m_StringBuffer.size());
}
