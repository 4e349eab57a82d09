/*
 * Stores each key as the first half of a map entry and forwards the calls to that one map, so the
 * map's rules apply unchanged. SetEmptyKey allocates the buckets and must come before the first
 * Insert; calling it again drops the stored keys.
 */
#pragma once
// DenseHashSet: DenseHashMap's table holding keys alone, with the same empty
// and deleted keys, growth and probing.

#include <utility>

#include "Foundation/Utilities/DenseHashMap.h"

template <typename Key, typename Hash, typename Equal = DenseHashKeyEqual>
class DenseHashSet
{
    // Even an empty struct takes space in a pair: a 4-byte integer key makes an 8-byte entry.
    struct Nothing
    {
    };
    using Map = DenseHashMap<Key, Nothing, Hash, Equal>;

public:
    using key_type = Key;
    using size_type = typename Map::size_type;

    // Keys are exposed as const only, since a key changed in place would sit in a bucket its new
    // hash does not lead to.
    class const_iterator
    {
    public:
        const_iterator() = default;
        explicit const_iterator(typename Map::const_iterator position) : m_Position(position) {}
        const Key& operator*() const { return m_Position->first; }
        const Key* operator->() const { return &m_Position->first; }
        const_iterator& operator++()
        {
            ++m_Position;
            return *this;
        }
        bool operator==(const const_iterator& other) const
        {
            return m_Position == other.m_Position;
        }

    private:
        typename Map::const_iterator m_Position;
    };

    explicit DenseHashSet(size_type minimumBuckets = 0, MemLabelIdentifier label = kMemUtility)
        : m_Map(minimumBuckets, label)
    {
    }

    void SetEmptyKey(const Key& key) { m_Map.SetEmptyKey(key); }
    void SetDeletedKey(const Key& key) { m_Map.SetDeletedKey(key); }

    const_iterator begin() const { return const_iterator(m_Map.begin()); }
    const_iterator end() const { return const_iterator(m_Map.end()); }
    size_type size() const { return m_Map.size(); }
    bool empty() const { return m_Map.empty(); }
    size_type GetBucketCount() const { return m_Map.GetBucketCount(); }

    const_iterator Find(const Key& key) const { return const_iterator(m_Map.Find(key)); }
    // Inserts when absent; an equal key already present is left as it is.
    std::pair<const_iterator, bool> Insert(const Key& key)
    {
        // The map may rebuild before it looks the key up, so even inserting a key already present
        // can invalidate iterators.
        auto inserted = m_Map.Insert({key, Nothing()});
        return {const_iterator(inserted.first), inserted.second};
    }
    // Shrinking waits for a later Insert, so iterators to other keys stay usable.
    size_type Erase(const Key& key) { return m_Map.Erase(key); }

private:
    Map m_Map;
};
