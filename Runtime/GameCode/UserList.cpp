/*
 * Keeps both sides of each registration in step: a node stores its index in the list, and an entry
 * for a linked list stores its index in the other list. A back index of -1 tells the two kinds
 * apart, and the casts of the untyped target depend on it. When RemoveEntry moves an entry, it
 * corrects the index held by the other side, which both Clear methods rely on.
 */
#include "Runtime/GameCode/UserList.h"

#include <algorithm>

#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectTypes/Object.h"

void UserListNode::Clear()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveEntry(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

UserListNode* UserList::GetNode(int index) const
{
    const Entry& entry = m_Entries[index];
    return entry.backIndex == -1 ? static_cast<UserListNode*>(entry.target) : nullptr;
}

UserList* UserList::GetLinkedList(int index) const
{
    const Entry& entry = m_Entries[index];
    return entry.backIndex != -1 ? static_cast<UserList*>(entry.target) : nullptr;
}

void UserList::AddUser(UserListNode& node)
{
    // Leaving first makes the size below right even for a node already in this list: with 3
    // entries it gets index 2 again.
    node.Clear();
    node.m_List = this;
    node.m_Index = GetSize();
    m_Entries.push_back(Entry{&node, -1});
}

void UserList::LinkLists(UserList& a, UserList& b)
{
    // Read before the push, since b needs the index a's new entry will have.
    int aCount = a.GetSize();
    a.m_Entries.push_back(Entry{&b, b.GetSize()});
    b.m_Entries.push_back(Entry{&a, aCount});
}

void UserList::RemoveEntry(int index)
{
    // Only this side is removed; the caller resets the removed target.
    int last = GetSize() - 1;
    if (index != last)
    {
        Entry moved = m_Entries[last];
        m_Entries[index] = moved;
        if (moved.backIndex == -1)
            static_cast<UserListNode*>(moved.target)->m_Index = index;
        else
            static_cast<UserList*>(moved.target)->m_Entries[moved.backIndex].backIndex = index;
    }
    m_Entries.pop_back();
}

void UserList::Clear()
{
    // Nothing is popped here during the loop, because removals in a linked list may correct back
    // indices of entries still to come.
    for (const Entry& entry : m_Entries)
    {
        if (entry.backIndex == -1)
        {
            UserListNode* node = static_cast<UserListNode*>(entry.target);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
        {
            static_cast<UserList*>(entry.target)->RemoveEntry(entry.backIndex);
        }
    }
    m_Entries.clear_dealloc();
}

void UserList::SendMessage(const MessageIdentifier& message)
{
    MessageData data;
    SendMessage(message, data);
}

void UserList::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    // If a handler shrinks the list from 5 to 1 at k = 3, the next k is 1, so the index stays in
    // range.
    for (int k = GetSize(); k > 0; k = std::min(GetSize(), k - 1))
    {
        const Entry& entry = m_Entries[k - 1];
        Object* owner = entry.backIndex == -1 ? static_cast<UserListNode*>(entry.target)->GetOwner()
                                              : static_cast<UserList*>(entry.target)->GetOwner();
        if (owner != nullptr)
            SendMessageToObject(*owner, message, data);
    }
}
