#pragma once
// User lists: back-referenced lists through which an object knows which other
// objects use it, and can send all of them an engine message. The used object
// embeds a UserList, each user a UserListNode registered in it; two lists can
// also be linked to each other. Every entry knows its place in the other side,
// so removal is constant time (the last entry moves into the gap).
//
// Main thread only.

#include "Foundation/Utilities/DynamicArray.h"

class Object;
class UserList;
struct MessageIdentifier;
struct MessageData;

class UserListNode
{
public:
    explicit UserListNode(Object* owner) : m_Owner(owner) {}
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;
    ~UserListNode() { Clear(); }

    // Leaves the list it is registered in, if any.
    void Clear();
    bool IsInList() const { return m_List != nullptr; }
    Object* GetOwner() const { return m_Owner; }
    UserList* GetList() const { return m_List; }
    int GetIndex() const { return m_Index; }

private:
    friend class UserList;

    Object* m_Owner;
    UserList* m_List = nullptr;
    int m_Index = -1;
};

class UserList
{
public:
    UserList(Object* owner, MemLabelIdentifier label) : m_Owner(owner), m_Entries(label) {}
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;
    ~UserList() { Clear(); }

    // Registers the node here, moving it out of any list it was in.
    void AddUser(UserListNode& node);
    // Links two lists to each other: each gets an entry for the other.
    static void LinkLists(UserList& a, UserList& b);
    // Removes an entry; the last entry moves into its place and its target learns the new index.
    void RemoveEntry(int index);
    // Unregisters every node, unlinks every linked list and frees the entries.
    void Clear();
    // Sends the message to the owner of every entry's target, from the last entry
    // to the first (the owner's class must support it); entries removed by a
    // handler are not visited.
    void SendMessage(const MessageIdentifier& message);
    void SendMessage(const MessageIdentifier& message, MessageData& data);

    int GetSize() const { return static_cast<int>(m_Entries.size()); }
    Object* GetOwner() const { return m_Owner; }
    // The entry's target: a node when the back index is -1, else a list.
    UserListNode* GetNode(int index) const;
    UserList* GetLinkedList(int index) const;
    int GetBackIndex(int index) const { return m_Entries[index].backIndex; }

private:
    struct Entry
    {
        void* target;  // UserListNode* when backIndex is -1, else UserList*
        int backIndex;
    };

    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
};
