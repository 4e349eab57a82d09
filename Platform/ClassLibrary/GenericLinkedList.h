/*
 * Implements the linked list as a circular chain in which the head's prev is the last node, so
 * both ends are reached without a separate tail field. Insertions go through Insert and removals
 * through Unlink, which keep the links, count and version in step. Nodes point back to their list,
 * and the accessors use that to hide the wrap-around from callers.
 */
#pragma once
// System.Collections.Generic.LinkedList<T>: a doubly linked list of nodes,
// kept as a ring from the head node. Removing from an empty list raises
// System.InvalidOperationException.

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
// Never returns, so the code after an empty check can use head without testing it again.
[[noreturn]] void ThrowEmptyLinkedListException();

namespace Collections::Generic
{
// Declared ahead because the node holds a pointer to its list; the node's methods that read
// list->head are compiled only when used, with the list complete by then.
template <typename T>
class LinkedList;

template <typename T>
class LinkedListNode : public Object
{
public:
    TAVIX_MANAGED_GENERIC_CLASS(LinkedListNode, Object, "mscorlib", "System.Collections.Generic",
                                "LinkedListNode`1")
    {
        b.GenericArgument(ScriptingClassOfType<T>);
        b.Flags(kScriptingTypeSealed);
        b.Field("list", &LinkedListNode::list, kScriptingFieldPrivate);
        b.Field("next", &LinkedListNode::next, kScriptingFieldPrivate);
        b.Field("prev", &LinkedListNode::prev, kScriptingFieldPrivate);
        b.Field("item", &LinkedListNode::item, kScriptingFieldPrivate);
        b.Method("get_List", &LinkedListNode::get_List);
        b.Method("get_Next", &LinkedListNode::get_Next);
        b.Method("get_Previous", &LinkedListNode::get_Previous);
        b.Method("get_Value", &LinkedListNode::get_Value);
    }

    // Null once the node has left its list.
    LinkedList<T>* get_List() { return list; }
    // Null at the end and at the start of the list.
    LinkedListNode* get_Next() { return next == nullptr || next == list->head ? nullptr : next; }
    // The head's prev is the last node and not null, so the head has to be recognised by
    // comparison.
    LinkedListNode* get_Previous()
    {
        return list == nullptr || this == list->head ? nullptr : prev;
    }
    T get_Value() { return item; }

    LinkedList<T>* list;
    LinkedListNode* next;
    LinkedListNode* prev;
    T item;
};

template <typename T>
class LinkedList : public Object
{
public:
    using Node = LinkedListNode<T>;

    TAVIX_MANAGED_GENERIC_CLASS(LinkedList, Object, "mscorlib", "System.Collections.Generic",
                                "LinkedList`1")
    {
        b.GenericArgument(ScriptingClassOfType<T>);
        b.Flags(kScriptingTypeSerializable);
        b.Field("head", &LinkedList::head, kScriptingFieldPrivate);
        b.Field("count", &LinkedList::count, kScriptingFieldPrivate);
        b.Field("version", &LinkedList::version, kScriptingFieldPrivate);
        b.Method(".ctor", &LinkedList::ctor);
        b.Method("get_Count", &LinkedList::get_Count);
        b.Method("get_First", &LinkedList::get_First);
        b.Method("get_Last", &LinkedList::get_Last);
        b.Method("AddFirst", &LinkedList::AddFirst);
        b.Method("AddLast", &LinkedList::AddLast);
        b.Method("RemoveFirst", &LinkedList::RemoveFirst);
        b.Method("RemoveLast", &LinkedList::RemoveLast);
        b.Method("Clear", &LinkedList::Clear);
    }

    // Sets nothing: the methods count on a new list having a null head and a zero count.
    void ctor() {}

    int32_t get_Count() const { return count; }
    Node* get_First() { return head; }
    Node* get_Last() { return head == nullptr ? nullptr : head->prev; }
    // Insert places the node between last and first, so moving head is enough. With A, B in the
    // list, adding C gives the ring A, B, C, and head = C makes it read C, A, B.
    Node* AddFirst(T value)
    {
        Node* node = Insert(value);
        head = node;
        return node;
    }
    Node* AddLast(T value) { return Insert(value); }
    void RemoveFirst()
    {
        if (head == nullptr)
            ThrowEmptyLinkedListException();
        Unlink(head);
    }
    void RemoveLast()
    {
        if (head == nullptr)
            ThrowEmptyLinkedListException();
        Unlink(head->prev);
    }
    // Unlinks node by node, so a node still held elsewhere reports no list afterwards. The version
    // rises once for each node removed.
    void Clear()
    {
        while (head != nullptr)
            Unlink(head);
    }

    Node* head;
    int32_t count;
    int32_t version;

private:
    // A new node before the head, which is the end of the ring.
    Node* Insert(T value)
    {
        Node* node = New<Node>();
        node->list = this;
        node->item = value;
        if (head == nullptr)
        {
            node->next = node;
            node->prev = node;
            head = node;
        }
        else
        {
            // The old last node is reached through head->prev, so that link is overwritten last.
            node->next = head;
            node->prev = head->prev;
            head->prev->next = node;
            head->prev = node;
        }
        ++count;
        ++version;
        return node;
    }
    void Unlink(Node* node)
    {
        // A node that is its own next is the only one, and removing it empties the list.
        if (node->next == node)
            head = nullptr;
        else
        {
            node->next->prev = node->prev;
            node->prev->next = node->next;
            if (head == node)
                head = node->next;
        }
        // Cleared only now, since the relinking above still reads next and prev.
        node->list = nullptr;
        node->next = nullptr;
        node->prev = nullptr;
        --count;
        ++version;
    }
};
}  // namespace Collections::Generic
}  // namespace System
