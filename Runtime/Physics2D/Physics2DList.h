#pragma once
// The intrusive lists of the 2D physics manager: each element embeds a node
// (previous, next, owner) and a list is a sentinel node. Appending links at the
// end; walking runs from head.next back to the head, in linking order. An
// unlinked node has null links.

template <class T>
struct Physics2DListNode
{
    explicit Physics2DListNode(T* owner_) : previous(nullptr), next(nullptr), owner(owner_) {}
    Physics2DListNode(const Physics2DListNode&) = delete;
    Physics2DListNode& operator=(const Physics2DListNode&) = delete;
    ~Physics2DListNode() { Unlink(); }

    bool IsLinked() const { return previous != nullptr; }
    void Unlink()
    {
        if (previous == nullptr)
            return;
        previous->next = next;
        next->previous = previous;
        previous = nullptr;
        next = nullptr;
    }

    Physics2DListNode* previous;
    Physics2DListNode* next;
    T* owner;
};

template <class T>
class Physics2DList
{
public:
    using Node = Physics2DListNode<T>;

    Physics2DList() : m_Head(nullptr)
    {
        m_Head.previous = &m_Head;
        m_Head.next = &m_Head;
    }
    Physics2DList(const Physics2DList&) = delete;
    Physics2DList& operator=(const Physics2DList&) = delete;
    ~Physics2DList() { Clear(); }

    bool IsEmpty() const { return m_Head.next == &m_Head; }
    // Unlinks the node first when it is in a list.
    void PushBack(Node& node)
    {
        node.Unlink();
        node.previous = m_Head.previous;
        node.next = &m_Head;
        m_Head.previous->next = &node;
        m_Head.previous = &node;
    }
    void Clear()
    {
        while (!IsEmpty())
            m_Head.next->Unlink();
    }

    // Visits the owners in list order; the visitor must not unlink other nodes.
    template <class Visit>
    void ForEach(Visit&& visit)
    {
        for (Node* node = m_Head.next; node != &m_Head;)
        {
            Node* next = node->next;
            visit(*node->owner);
            node = next;
        }
    }

private:
    Node m_Head;
};
