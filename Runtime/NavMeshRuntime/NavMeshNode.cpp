/*
 * Gives a best-first search its memory: a fixed array of nodes chained into hash buckets by index,
 * and a binary heap of pointers into that array, smallest total first. Both get their size from
 * init and do not grow; a full pool answers with null. The heap borrows its nodes from the pool,
 * so the two must be cleared together or the heap keeps pointers to reused slots.
 */
#include "Runtime/NavMeshRuntime/NavMeshNode.h"

#include <cstring>

#include "Runtime/NavMeshRuntime/NavMeshAlloc.h"

// Folds the high bits of the reference into the low ones, because the pool keeps just the low bits
// as its bucket number.
unsigned int dtHashRef(dtPolyRef ref)
{
    uint64_t a = ref;
    a = (a << 18) - a - 1;
    a = a ^ (a >> 31);
    a = a * 21;
    a = a ^ (a >> 11);
    a = a + (a << 6);
    a = a ^ (a >> 22);
    return (unsigned int)a;
}

dtNodePool::~dtNodePool()
{
    dtFree(m_nodes);
    dtFree(m_next);
    dtFree(m_first);
}

// hashSize must be a power of two, since lookups mask the hash with hashSize - 1. The sizes stay 0
// until all three arrays exist, so after a failure findNode and getNode return null without
// touching an array.
bool dtNodePool::init(int maxNodes, int hashSize)
{
    dtFree(m_nodes);
    dtFree(m_next);
    dtFree(m_first);
    m_maxNodes = 0;
    m_hashSize = 0;
    m_nodeCount = 0;
    m_nodes = (dtNode*)dtAlloc(sizeof(dtNode) * (size_t)maxNodes);
    m_next = (dtNodeIndex*)dtAlloc(sizeof(dtNodeIndex) * (size_t)maxNodes);
    m_first = (dtNodeIndex*)dtAlloc(sizeof(dtNodeIndex) * (size_t)hashSize);
    if (m_nodes == nullptr || m_next == nullptr || m_first == nullptr)
        return false;
    m_maxNodes = maxNodes;
    m_hashSize = hashSize;
    std::memset(m_first, 0xff, sizeof(dtNodeIndex) * (size_t)hashSize);
    std::memset(m_next, 0xff, sizeof(dtNodeIndex) * (size_t)maxNodes);
    return true;
}

void dtNodePool::clear()
{
    // Emptying the buckets is enough: getNode rewrites a slot's m_next entry when it hands the
    // slot out again.
    if (m_first != nullptr)
        std::memset(m_first, 0xff, sizeof(dtNodeIndex) * (size_t)m_hashSize);
    m_nodeCount = 0;
}

dtNode* dtNodePool::findNode(dtPolyRef ref) const
{
    if (m_hashSize == 0)
        return nullptr;
    const unsigned int bucket = dtHashRef(ref) & (unsigned int)(m_hashSize - 1);
    for (dtNodeIndex i = m_first[bucket]; i != DT_NULL_IDX; i = m_next[i])
        if (m_nodes[i].ref == ref)
            return &m_nodes[i];
    return nullptr;
}

dtNode* dtNodePool::getNode(dtPolyRef ref)
{
    if (dtNode* node = findNode(ref))
        return node;
    if (m_nodeCount >= m_maxNodes)
        return nullptr;
    const dtNodeIndex i = (dtNodeIndex)m_nodeCount++;
    dtNode* node = &m_nodes[i];
    // pos is not reset here; the caller has to fill it for a new node.
    node->cost = 0;
    node->total = 0;
    node->parentAndFlags = 0;
    node->ref = ref;
    const unsigned int bucket = dtHashRef(ref) & (unsigned int)(m_hashSize - 1);
    m_next[i] = m_first[bucket];
    m_first[bucket] = i;
    return node;
}

dtNodeQueue::~dtNodeQueue()
{
    dtFree(m_heap);
}

bool dtNodeQueue::init(int capacity)
{
    dtFree(m_heap);
    m_capacity = 0;
    m_size = 0;
    m_heap = (dtNode**)dtAlloc(sizeof(dtNode*) * ((size_t)capacity + 1));
    if (m_heap == nullptr)
        return false;
    m_capacity = capacity;
    return true;
}

void dtNodeQueue::bubbleUp(int i, dtNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_heap[parent]->total > node->total)
    {
        m_heap[i] = m_heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
}

// Moves the hole at i down to a leaf along the smaller children, then lets bubbleUp raise node
// from there to its place.
void dtNodeQueue::trickleDown(int i, dtNode* node)
{
    int child = i * 2 + 1;
    while (child < m_size)
    {
        if (child + 1 < m_size && m_heap[child]->total > m_heap[child + 1]->total)
            ++child;
        m_heap[i] = m_heap[child];
        i = child;
        child = i * 2 + 1;
    }
    bubbleUp(i, node);
}

// The heap must not be empty: the size is decremented without a check.
dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_heap[0];
    --m_size;
    trickleDown(0, m_heap[m_size]);
    return result;
}

void dtNodeQueue::push(dtNode* node)
{
    // The heap holds capacity + 1 entries; more nodes than that never exist.
    if (m_size > m_capacity)
        return;
    ++m_size;
    bubbleUp(m_size - 1, node);
}

// Finds the node by a linear scan and moves it towards the top only, so its total must have
// fallen, not risen, since it was queued.
void dtNodeQueue::modify(dtNode* node)
{
    for (int i = 0; i < m_size; ++i)
    {
        if (m_heap[i] == node)
        {
            bubbleUp(i, node);
            return;
        }
    }
}
