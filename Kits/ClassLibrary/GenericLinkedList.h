/*
 * Stores just the head: the last node is head->prev, so both ends are reached without a walk.
 * Adding goes through Insert and removing through Unlink, and these two keep the links, the count
 * and the version in step. Callers never see the ring, as nodes check against the list's head and
 * answer null at either end. An empty list is a null head; the constructor sets nothing, so a new
 * list relies on its fields starting as zero.
 */
#pragma once
// System.Collections.Generic.LinkedList<T>: a doubly linked list of nodes,
// kept as a ring from the head node. Removing from an empty list raises
// System.InvalidOperationException.

#include "Kits/ClassLibrary/SystemObject.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
[[noreturn]] void ThrowEmptyLinkedListException();

namespace Collections::Generic
{
template <typename T>
class LinkedList;

#define GENERIC_LINKED_LIST_NODE_MEMBERS(X)                                                        \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Field, LinkedList<T>*, list, kScriptingFieldPrivate)                                         \
    X(Field, LinkedListNode*, next, kScriptingFieldPrivate)                                        \
    X(Field, LinkedListNode*, prev, kScriptingFieldPrivate)                                        \
    X(Field, T, item, kScriptingFieldPrivate)                                                      \
    X(Methods, get_List, get_Next, get_Previous, get_Value)

// A node is in at most one list: Insert sets its list, and Unlink clears that and both links. The
// item stays, so a removed node still answers its value.
template <typename T>
class LinkedListNode : public Object
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(LinkedListNode, Object, "mscorlib",
                                             "System.Collections.Generic", "LinkedListNode`1",
                                             GENERIC_LINKED_LIST_NODE_MEMBERS)

    // Null once the node has left its list.
    LinkedList<T>* get_List() { return list; }
    // Null at the end and at the start of the list.
    LinkedListNode* get_Next() { return next == nullptr || next == list->head ? nullptr : next; }
    LinkedListNode* get_Previous()
    {
        // The head's prev is the last node, so the head has to answer null here. The list is
        // tested first because a removed node has none to read a head from.
        return list == nullptr || this == list->head ? nullptr : prev;
    }
    T get_Value() { return item; }

    TAVIX_MANAGED_MEMBERS(GENERIC_LINKED_LIST_NODE_MEMBERS)
};

#define GENERIC_LINKED_LIST_MEMBERS(X)                                                             \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, Node*, head, kScriptingFieldPrivate)                                                  \
    X(Field, int32_t, count, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, version, kScriptingFieldPrivate)                                             \
    X(Constructor)                                                                                 \
    X(Methods, get_Count, get_First, get_Last, AddFirst, AddLast, RemoveFirst, RemoveLast, Clear)

template <typename T>
class LinkedList : public Object
{
public:
    using Node = LinkedListNode<T>;

    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(LinkedList, Object, "mscorlib",
                                             "System.Collections.Generic", "LinkedList`1",
                                             GENERIC_LINKED_LIST_MEMBERS)

    void ctor() {}

    int32_t get_Count() const { return count; }
    Node* get_First() { return head; }
    Node* get_Last() { return head == nullptr ? nullptr : head->prev; }
    Node* AddFirst(T value)
    {
        // Insert links the node between the last node and the head, so moving the head is enough
        // to make it first. With A, B and a new C the ring is A, B, C, and with C as head it reads
        // C, A, B.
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
    void Clear()
    {
        // Unlink moves the head on and sets it to null for the last node, which ends the loop.
        // Nodes a caller still holds are detached, and the version rises once per node.
        while (head != nullptr)
            Unlink(head);
    }

    TAVIX_MANAGED_MEMBERS(GENERIC_LINKED_LIST_MEMBERS)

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
            node->next = head;
            node->prev = head->prev;
            // The old last node is reached through head->prev, so this must run before head->prev
            // is overwritten.
            head->prev->next = node;
            head->prev = node;
        }
        ++count;
        ++version;
        return node;
    }
    void Unlink(Node* node)
    {
        if (node->next == node)
            head = nullptr;
        else
        {
            node->next->prev = node->prev;
            node->prev->next = node->next;
            if (head == node)
                head = node->next;
        }
        // get_Next reads list->head unless next is null, so next must be cleared along with the
        // list.
        node->list = nullptr;
        node->next = nullptr;
        node->prev = nullptr;
        --count;
        ++version;
    }
};
}  // namespace Collections::Generic
}  // namespace System
