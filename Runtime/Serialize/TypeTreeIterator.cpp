/*
 * Moves through the flat, depth-first node array of a type tree by comparing levels, as nodes hold
 * no links to each other. A step that leads nowhere gives an empty iterator, which ends the loops
 * here. Comparison and path lookup are built on the child and sibling steps.
 */
#include "Runtime/Serialize/TypeTreeIterator.h"

#include <cstring>

#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/Serialize/CommonStrings.h"

// A first child can only be the very next node. With levels 0, 1, 2, 1, node 1 has child 2, while
// node 2 has none because node 3 is shallower.
TypeTreeIterator TypeTreeIterator::FirstChild() const
{
    int next = m_Node + 1;
    if (m_Tree == nullptr || next >= m_Tree->GetNodeCount() ||
        m_Tree->GetNode(next).level != GetNode().level + 1)
        return {};
    return {m_Tree, next};
}

TypeTreeIterator TypeTreeIterator::NextSibling() const
{
    if (m_Tree == nullptr)
        return {};
    int level = GetNode().level;
    for (int i = m_Node + 1; i < m_Tree->GetNodeCount(); ++i)
    {
        int other = m_Tree->GetNode(i).level;
        // Deeper nodes belong to this node's own subtree and are skipped. The first one that is
        // not deeper decides: the same level is the sibling, a lower level means the parent has
        // ended.
        if (other <= level)
            return other == level ? TypeTreeIterator(m_Tree, i) : TypeTreeIterator();
    }
    return {};
}

TypeTreeIterator TypeTreeIterator::Parent() const
{
    if (m_Tree == nullptr)
        return {};
    int level = GetNode().level;
    for (int i = m_Node - 1; i >= 0; --i)
    {
        // Searching backwards, the nearest node one level up is the parent. For the root no level
        // fits, so the result is empty.
        if (m_Tree->GetNode(i).level + 1 == level)
            return {m_Tree, i};
    }
    return {};
}

// Follows the siblings from this node onwards without descending, and returns this node when none
// comes after it.
TypeTreeIterator TypeTreeIterator::LastChild() const
{
    TypeTreeIterator last = *this;
    for (TypeTreeIterator next = NextSibling(); next; next = next.NextSibling())
        last = next;
    return last;
}

bool TypeTreeNameEquals(const char* a, const char* b)
{
    if (a == b)
        return true;
    // Relies on the common block holding each text once: two different addresses inside it mean
    // different names, with no need to compare characters.
    if (CommonStrings::Contains(a) && CommonStrings::Contains(b))
        return false;
    return std::strcmp(a, b) == 0;
}

// Both iterators must point at a node, since they are read at once. Field indices and flags other
// than kFieldAlignAfter may differ.
bool TypeTreeEquals(TypeTreeIterator a, TypeTreeIterator b)
{
    const TypeTreeNode& left = a.GetNode();
    const TypeTreeNode& right = b.GetNode();
    if (left.byteSize != right.byteSize || left.version != right.version ||
        ((left.metaFlags ^ right.metaFlags) & kFieldAlignAfter) != 0 ||
        !TypeTreeNameEquals(a.GetName(), b.GetName()) ||
        !TypeTreeNameEquals(a.GetTypeName(), b.GetTypeName()))
        return false;
    TypeTreeIterator childA = a.FirstChild();
    TypeTreeIterator childB = b.FirstChild();
    for (; childA && childB; childA = childA.NextSibling(), childB = childB.NextSibling())
    {
        if (!TypeTreeEquals(childA, childB))
            return false;
    }
    // Both lists must end together, or one side has extra children.
    return !childA && !childB;
}

// The path starts with a child of from, not with from itself. For "a.b" the first round matches
// "a" and the second looks for "b" beneath it. Of several children with the same name the first is
// taken, with no return to the others.
TypeTreeIterator FindTypeTreeNodeByPath(TypeTreeIterator from, const char* path)
{
    while (from)
    {
        const char* dot = std::strchr(path, '.');
        size_t length = dot != nullptr ? size_t(dot - path) : std::strlen(path);
        TypeTreeIterator child = from.FirstChild();
        for (; child; child = child.NextSibling())
        {
            const char* name = child.GetName();
            // The check for the terminator rejects longer names, so "pos" does not match
            // "position".
            if (std::strncmp(name, path, length) == 0 && name[length] == '\0')
                break;
        }
        if (!child || dot == nullptr)
            return child;
        from = child;
        path = dot + 1;
    }
    return {};
}
