#pragma once
// The user lists of a mesh (and of a sprite's mesh): intrusive circular lists
// of nodes {previous, next, user} that the users embed. A mesh holds one list
// of objects that receive its engine messages and one of render users that it
// calls through hooks. Main thread only.

#include "Foundation/Utilities/Assert.h"

template <class User>
class MeshUserListOf;

template <class User>
class MeshUserNodeOf
{
public:
    explicit MeshUserNodeOf(User* user) : m_User(user) {}
    MeshUserNodeOf(const MeshUserNodeOf&) = delete;
    MeshUserNodeOf& operator=(const MeshUserNodeOf&) = delete;
    ~MeshUserNodeOf() { Unlink(); }

    User* GetUser() const { return m_User; }
    bool IsLinked() const { return m_Next != nullptr; }
    // Leaves its list; the node's links are cleared.
    void Unlink()
    {
        if (m_Next == nullptr)
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }

private:
    friend class MeshUserListOf<User>;
    MeshUserNodeOf* m_Prev = nullptr;
    MeshUserNodeOf* m_Next = nullptr;
    User* m_User;
};

template <class User>
class MeshUserListOf
{
public:
    using Node = MeshUserNodeOf<User>;

    MeshUserListOf() : m_Head(nullptr) { m_Head.m_Prev = m_Head.m_Next = &m_Head; }
    MeshUserListOf(const MeshUserListOf&) = delete;
    MeshUserListOf& operator=(const MeshUserListOf&) = delete;
    ~MeshUserListOf() { UnlinkAll(); }

    bool IsEmpty() const { return m_Head.m_Next == &m_Head; }
    // Appends the node, moving it out of any list it was in.
    void Link(Node& node)
    {
        TAVIX_ASSERT(&node != &m_Head);
        node.Unlink();
        node.m_Prev = m_Head.m_Prev;
        node.m_Next = &m_Head;
        m_Head.m_Prev->m_Next = &node;
        m_Head.m_Prev = &node;
    }
    // Puts the node first, moving it out of any list it was in.
    void LinkFront(Node& node)
    {
        TAVIX_ASSERT(&node != &m_Head);
        if (m_Head.m_Next == &node)
            return;
        node.Unlink();
        node.m_Prev = &m_Head;
        node.m_Next = m_Head.m_Next;
        m_Head.m_Next->m_Prev = &node;
        m_Head.m_Next = &node;
    }
    // Calls function(user) in list order; each node's successor is read before
    // the call, so a user may unlink itself.
    template <class Function>
    void ForEach(Function function)
    {
        for (Node* node = m_Head.m_Next; node != &m_Head;)
        {
            Node* next = node->m_Next;
            function(node->m_User);
            node = next;
        }
    }
    // Clears the links of every node and leaves the list empty.
    void UnlinkAll()
    {
        while (!IsEmpty())
            m_Head.m_Next->Unlink();
    }

private:
    Node m_Head;
};

// A render user of a mesh: told through hooks when the mesh's bounds or the
// mesh itself changed.
class MeshRenderUser
{
public:
    virtual void OnMeshBoundsChanged() = 0;
    virtual void OnMeshChanged() = 0;

protected:
    ~MeshRenderUser() = default;
};

enum MeshUserNotification
{
    kMeshUserMeshChanged = 0,
    kMeshUserBoundsChanged = 1,
};

class MeshUserList : public MeshUserListOf<MeshRenderUser>
{
public:
    // Kind 1 calls every user's bounds hook, kind 0 its mesh hook, in list
    // order; other kinds do nothing.
    void Notify(int kind)
    {
        if (kind == kMeshUserBoundsChanged)
            ForEach([](MeshRenderUser* user) { user->OnMeshBoundsChanged(); });
        else if (kind == kMeshUserMeshChanged)
            ForEach([](MeshRenderUser* user) { user->OnMeshChanged(); });
    }
    void NotifyAndUnlinkAll(int kind)
    {
        Notify(kind);
        UnlinkAll();
    }
};
using MeshUserNode = MeshUserNodeOf<MeshRenderUser>;
