#pragma once
// An intrusive doubly linked list: the node lives in the member, so joining and
// leaving never allocate. A node is in at most one list at a time.

#include <cstddef>

template <class T>
class AudioList;

template <class T>
class AudioListNode
{
public:
    explicit AudioListNode(T* owner) : m_Owner(owner) {}
    ~AudioListNode() { RemoveFromList(); }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;

    bool IsInList() const { return m_Next != nullptr; }
    // Nothing when not linked.
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }
    T* GetOwner() const { return m_Owner; }

private:
    friend class AudioList<T>;
    AudioListNode* m_Prev = nullptr;
    AudioListNode* m_Next = nullptr;
    T* m_Owner;
};

template <class T>
class AudioList
{
public:
    using Node = AudioListNode<T>;

    AudioList() { m_Root.m_Prev = m_Root.m_Next = &m_Root; }
    ~AudioList() { Clear(); }
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;

    bool empty() const { return m_Root.m_Next == &m_Root; }
    // Appends at the end; nothing when the node is already in a list.
    void push_back(Node& node)
    {
        if (node.IsInList())
            return;
        node.m_Prev = m_Root.m_Prev;
        node.m_Next = &m_Root;
        m_Root.m_Prev->m_Next = &node;
        m_Root.m_Prev = &node;
    }
    // Inserts `node` right after `position`, which is in this list.
    static void InsertAfter(Node& position, Node& node)
    {
        node.RemoveFromList();
        node.m_Prev = &position;
        node.m_Next = position.m_Next;
        position.m_Next->m_Prev = &node;
        position.m_Next = &node;
    }
    T* front() const { return empty() ? nullptr : m_Root.m_Next->m_Owner; }
    T* back() const { return empty() ? nullptr : m_Root.m_Prev->m_Owner; }
    bool Contains(const Node& node) const
    {
        for (const Node* n = m_Root.m_Next; n != &m_Root; n = n->m_Next)
            if (n == &node)
                return true;
        return false;
    }
    size_t size() const
    {
        size_t count = 0;
        for (const Node* n = m_Root.m_Next; n != &m_Root; n = n->m_Next)
            ++count;
        return count;
    }
    // The first member for which pred(T*) holds, or null.
    template <class Pred>
    T* FindIf(Pred pred) const
    {
        for (const Node* n = m_Root.m_Next; n != &m_Root; n = n->m_Next)
            if (pred(n->m_Owner))
                return n->m_Owner;
        return nullptr;
    }
    // Unlinks every node.
    void Clear()
    {
        while (!empty())
            m_Root.m_Next->RemoveFromList();
    }
    // Calls f(T*) for every member from the first. f may unlink or move the
    // member it was given (and only that one).
    template <class F>
    void ForEach(F f)
    {
        Node* n = m_Root.m_Next;
        while (n != &m_Root)
        {
            Node* successor = n->m_Next;
            f(n->m_Owner);
            n = successor;
        }
    }

private:
    Node m_Root{nullptr};
};
