/*
 * Builds a type tree as a flat array of nodes whose nesting is given by their levels alone. Names
 * are stored as offsets, either into the shared common-string block or into the tree's own buffer,
 * and byte offsets sit in a separate table that grows on demand. Nodes are appended at the end, so
 * callers have to add them depth first.
 */
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

#include "Runtime/Serialize/CommonStrings.h"

namespace
{
constexpr TypeTreeNode kDefaultNode = {1, 0, 0, 0, 0, -1, -1, 0};
}  // namespace

TypeTree::TypeTree(MemLabelIdentifier label)
    : m_Nodes(label), m_StringBuffer(label), m_ByteOffsets(label)
{
    Reset();
}

void TypeTree::Reset()
{
    m_Nodes.clear();
    m_StringBuffer.clear();
    m_ByteOffsets.clear();
    // Node 0 therefore exists in each new or reset tree and can serve as the first parent.
    m_Nodes.push_back(kDefaultNode);
}

int TypeTree::AddChildNode(int parent)
{
    TypeTreeNode node = kDefaultNode;
    node.level = uint8_t(m_Nodes[size_t(parent)].level + 1);
    // May move the array, so a reference from GetNode must not be kept across this call.
    m_Nodes.push_back(node);
    return int(m_Nodes.size()) - 1;
}

void TypeTree::SetTypeName(int node, const char* name)
{
    GetNode(node).typeName = StoreName(name);
}

void TypeTree::SetFieldName(int node, const char* name)
{
    GetNode(node).fieldName = StoreName(name);
}

// Prefers the common block, then scans the buffer one terminated name at a time. With "count" and
// "name" stored, "name" is found at 5 + 1 = 6, and a new "x" goes to offset 11.
uint32_t TypeTree::StoreName(const char* name)
{
    if (const char* common = CommonStrings::Find(name))
        return kCommonStringBit | uint32_t(common - CommonStrings::kBlock);
    size_t length = std::strlen(name);
    for (size_t offset = 0; offset < m_StringBuffer.size();)
    {
        const char* stored = m_StringBuffer.data() + offset;
        size_t storedLength = std::strlen(stored);
        if (storedLength == length && std::memcmp(stored, name, length) == 0)
            return uint32_t(offset);
        offset += storedLength + 1;
    }
    uint32_t offset = uint32_t(m_StringBuffer.size());
    m_StringBuffer.resize_uninitialized(offset + length + 1, true);
    // Copies the terminator too, which the scan above and NameAt rely on.
    std::memcpy(m_StringBuffer.data() + offset, name, length + 1);
    return offset;
}

const char* TypeTree::NameAt(uint32_t offset) const
{
    if ((offset & kCommonStringBit) != 0)
    {
        offset &= ~kCommonStringBit;
        return offset < CommonStrings::kBlockSize ? CommonStrings::kBlock + offset : "";
    }
    // A node not named yet has offset 0 into an empty buffer.
    return offset < m_StringBuffer.size() ? m_StringBuffer.data() + offset : "";
}

void TypeTree::SetByteOffset(int node, int32_t offset)
{
    // Nodes passed over are filled with -1: recording node 3 in an empty table makes four entries,
    // the first three reading as not recorded.
    if (m_ByteOffsets.size() <= size_t(node))
        m_ByteOffsets.resize_initialized(size_t(node) + 1, -1, true);
    m_ByteOffsets[size_t(node)] = offset;
}

int32_t TypeTree::GetByteOffset(int node) const
{
    return size_t(node) < m_ByteOffsets.size() ? m_ByteOffsets[size_t(node)] : -1;
}
