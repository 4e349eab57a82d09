#pragma once
// Search memory of the queries: a pool of nodes found by polygon reference
// through a 16-bit-indexed hash, and a binary min-heap of open nodes on total.

#include "Runtime/NavMeshRuntime/NavMeshTileData.h"

typedef unsigned short dtNodeIndex;
static const dtNodeIndex DT_NULL_IDX = 0xffff;
static const unsigned int DT_NODE_OPEN = 1u << 30;
static const unsigned int DT_NODE_CLOSED = 1u << 31;
static const unsigned int DT_NODE_PARENT_MASK = (1u << 30) - 1;
// Node indices are 16 bits with 0xFFFF as the end mark.
static const int DT_MAX_NODES = 65535;

struct dtNode
{
    float pos[3];
    float cost;
    float total;
    unsigned int parentAndFlags;
    dtPolyRef ref;

    unsigned int parent() const { return parentAndFlags & DT_NODE_PARENT_MASK; }
    void setParent(unsigned int index)
    {
        parentAndFlags = (parentAndFlags & ~DT_NODE_PARENT_MASK) | (index & DT_NODE_PARENT_MASK);
    }
    bool isOpen() const { return (parentAndFlags & DT_NODE_OPEN) != 0; }
    bool isClosed() const { return (parentAndFlags & DT_NODE_CLOSED) != 0; }
};

unsigned int dtHashRef(dtPolyRef ref);

class dtNodePool
{
public:
    dtNodePool() = default;
    ~dtNodePool();
    dtNodePool(const dtNodePool&) = delete;
    dtNodePool& operator=(const dtNodePool&) = delete;

    // False when the memory cannot be had (the pool is then empty).
    bool init(int maxNodes, int hashSize);
    void clear();
    dtNode* getNode(dtPolyRef ref);
    dtNode* findNode(dtPolyRef ref) const;

    // Index plus 1 of a node, 0 for none; and back.
    unsigned int getNodeIdx(const dtNode* node) const
    {
        return node ? (unsigned int)(node - m_nodes) + 1 : 0;
    }
    dtNode* getNodeAtIdx(unsigned int idx) const { return idx ? &m_nodes[idx - 1] : nullptr; }
    int getMaxNodes() const { return m_maxNodes; }
    int getNodeCount() const { return m_nodeCount; }

private:
    dtNode* m_nodes = nullptr;
    dtNodeIndex* m_first = nullptr;
    dtNodeIndex* m_next = nullptr;
    int m_maxNodes = 0;
    int m_hashSize = 0;
    int m_nodeCount = 0;
};

class dtNodeQueue
{
public:
    dtNodeQueue() = default;
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;

    bool init(int capacity);
    void clear() { m_size = 0; }
    bool empty() const { return m_size == 0; }
    dtNode* top() const { return m_heap[0]; }
    dtNode* pop();
    void push(dtNode* node);
    void modify(dtNode* node);

private:
    void bubbleUp(int i, dtNode* node);
    void trickleDown(int i, dtNode* node);

    dtNode** m_heap = nullptr;
    int m_capacity = 0;
    int m_size = 0;
};
