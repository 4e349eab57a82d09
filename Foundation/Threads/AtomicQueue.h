#pragma once
// Lock-free building blocks of the job queue: a {pointer, counter} pair changed
// as a whole by a 16-byte compare-and-swap, a stack and a first-in-first-out
// queue built on it. The counter grows with every change, so a node that is
// popped and pushed again between a read and a compare-and-swap cannot fool it.
// Nodes are never freed while a structure uses them; they only move between
// structures.

#include <atomic>
#include <cstdint>
#include <cstring>

#if !defined(__GCC_HAVE_SYNC_COMPARE_AND_SWAP_16)
#error "16-byte compare-and-swap is required: build with -mcx16"
#endif

// Must sit on a 16-byte boundary wherever it is changed.
struct AtomicPair
{
    void* ptr;
    uint64_t counter;
};

namespace AtomicPairOps
{
using Word = unsigned __int128 __attribute__((may_alias));

// Reads the pair without a locked instruction: the counter, then the pointer
// with acquire ordering. A read torn by a concurrent change only makes the
// following compare-and-swap fail.
inline AtomicPair Load(const AtomicPair* pair)
{
    AtomicPair result;
    result.counter = __atomic_load_n(&pair->counter, __ATOMIC_RELAXED);
    result.ptr = __atomic_load_n(&pair->ptr, __ATOMIC_ACQUIRE);
    return result;
}

// Full-barrier 16-byte compare-and-swap (inlined as lock cmpxchg16b, never a
// library call). On failure expected receives the current value.
inline bool CompareExchange(AtomicPair* pair, AtomicPair& expected, AtomicPair desired)
{
    Word e;
    Word d;
    std::memcpy(&e, &expected, sizeof(e));
    std::memcpy(&d, &desired, sizeof(d));
    Word previous = __sync_val_compare_and_swap(reinterpret_cast<Word*>(pair), e, d);
    if (previous == e)
        return true;
    std::memcpy(&expected, &previous, sizeof(previous));
    return false;
}
}  // namespace AtomicPairOps

// Appends a node to the chain first..last (linked through next, both null when
// empty), ready for PushChain or EnqueueChain.
template <typename Node>
inline void AppendToChain(Node*& first, Node*& last, Node* node)
{
    node->next.store(nullptr, std::memory_order_relaxed);
    if (last != nullptr)
        last->next.store(node, std::memory_order_relaxed);
    else
        first = node;
    last = node;
}

// Node must have a member std::atomic<Node*> next.
template <typename Node>
class AtomicStack
{
public:
    AtomicStack() : m_Top{nullptr, 0} {}
    AtomicStack(const AtomicStack&) = delete;
    AtomicStack& operator=(const AtomicStack&) = delete;

    void Push(Node* node) { PushChain(node, node); }

    // Pushes first..last (linked through next) in one step; first ends on top.
    void PushChain(Node* first, Node* last)
    {
        AtomicPair top = AtomicPairOps::Load(&m_Top);
        do
        {
            last->next.store(static_cast<Node*>(top.ptr), std::memory_order_relaxed);
        } while (!AtomicPairOps::CompareExchange(&m_Top, top, AtomicPair{first, top.counter + 1}));
    }

    Node* Pop()
    {
        AtomicPair top = AtomicPairOps::Load(&m_Top);
        while (top.ptr != nullptr)
        {
            Node* next = static_cast<Node*>(top.ptr)->next.load(std::memory_order_relaxed);
            if (AtomicPairOps::CompareExchange(&m_Top, top, AtomicPair{next, top.counter + 1}))
                return static_cast<Node*>(top.ptr);
        }
        return nullptr;
    }

    // Takes the whole stack; the result is linked through next, top first.
    Node* PopAll()
    {
        AtomicPair top = AtomicPairOps::Load(&m_Top);
        while (top.ptr != nullptr &&
               !AtomicPairOps::CompareExchange(&m_Top, top, AtomicPair{nullptr, top.counter + 1}))
        {
        }
        return static_cast<Node*>(top.ptr);
    }

private:
    alignas(16) AtomicPair m_Top;
};

// A node of the queue: next and a payload of three words.
struct AtomicQueueNode
{
    std::atomic<AtomicQueueNode*> next;
    std::atomic<void*> data[3];
};

// Many producers and many consumers. The queue always holds one dummy node;
// Dequeue returns the old dummy carrying the dequeued payload, and the node that
// held the payload becomes the new dummy.
class AtomicQueue
{
public:
    explicit AtomicQueue(AtomicQueueNode* dummy) : m_Head{dummy, 0}, m_Tail(dummy)
    {
        dummy->next.store(nullptr, std::memory_order_relaxed);
    }
    AtomicQueue(const AtomicQueue&) = delete;
    AtomicQueue& operator=(const AtomicQueue&) = delete;

    void Enqueue(AtomicQueueNode* node) { EnqueueChain(node, node); }

    // Enqueues first..last (linked through next) with one exchange.
    void EnqueueChain(AtomicQueueNode* first, AtomicQueueNode* last)
    {
        last->next.store(nullptr, std::memory_order_relaxed);
        AtomicQueueNode* previous = m_Tail.exchange(last, std::memory_order_acq_rel);
        previous->next.store(first, std::memory_order_release);
    }

    // Null when empty (an enqueue still linking its node counts as not there yet).
    AtomicQueueNode* Dequeue()
    {
        AtomicPair head = AtomicPairOps::Load(&m_Head);
        for (;;)
        {
            auto* dummy = static_cast<AtomicQueueNode*>(head.ptr);
            AtomicQueueNode* next = dummy->next.load(std::memory_order_acquire);
            if (next == nullptr)
                return nullptr;
            void* payload[3];
            for (int i = 0; i < 3; ++i)
                payload[i] = next->data[i].load(std::memory_order_relaxed);
            if (AtomicPairOps::CompareExchange(&m_Head, head, AtomicPair{next, head.counter + 1}))
            {
                for (int i = 0; i < 3; ++i)
                    dummy->data[i].store(payload[i], std::memory_order_relaxed);
                return dummy;
            }
        }
    }

    // The current dummy; only meaningful once the queue is no longer used.
    AtomicQueueNode* GetDummy() const { return static_cast<AtomicQueueNode*>(m_Head.ptr); }

private:
    alignas(16) AtomicPair m_Head;
    alignas(64) std::atomic<AtomicQueueNode*> m_Tail;
};
