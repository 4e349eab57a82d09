#pragma once
// A cursor on one node of a type tree. Navigation scans the flat node array by
// level; a cursor without a tree means "no node".

#include "Runtime/Serialize/TypeTree.h"

class TypeTreeIterator
{
public:
    TypeTreeIterator() = default;
    TypeTreeIterator(const TypeTree* tree, int node) : m_Tree(tree), m_Node(node) {}

    bool IsNull() const { return m_Tree == nullptr; }
    explicit operator bool() const { return m_Tree != nullptr; }
    const TypeTree* GetTree() const { return m_Tree; }
    int GetIndex() const { return m_Node; }

    const TypeTreeNode& GetNode() const { return m_Tree->GetNode(m_Node); }
    const char* GetName() const { return m_Tree->GetFieldName(m_Node); }
    const char* GetTypeName() const { return m_Tree->GetTypeName(m_Node); }
    int32_t GetByteOffset() const { return m_Tree->GetByteOffset(m_Node); }

    TypeTreeIterator FirstChild() const;
    TypeTreeIterator NextSibling() const;
    TypeTreeIterator Parent() const;
    // Called on a first child: the last of its siblings.
    TypeTreeIterator LastChild() const;

    bool operator==(const TypeTreeIterator& other) const
    {
        return m_Tree == other.m_Tree && (m_Tree == nullptr || m_Node == other.m_Node);
    }

private:
    const TypeTree* m_Tree = nullptr;
    int m_Node = 0;
};

// Common names are equal exactly when their pointers are; others by text.
bool TypeTreeNameEquals(const char* a, const char* b);

// Same byte size, version, names, align-after flag and, pairwise, children.
bool TypeTreeEquals(TypeTreeIterator a, TypeTreeIterator b);

// The node reached from the cursor by a dotted path of field names ("a.b.c"),
// each segment matched exactly among direct children; null when none is.
TypeTreeIterator FindTypeTreeNodeByPath(TypeTreeIterator from, const char* path);
