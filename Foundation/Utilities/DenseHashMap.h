#pragma once
// DenseHashMap: an open-addressing hash map for maps that are read far more
// often than they change. Entries live inline in one flat power-of-two array of
// buckets; free buckets hold a reserved empty key and erased ones a reserved
// deleted key. The table grows at a load of one half and shrinks after erases
// once fewer than a fifth of its buckets are live.
//
// Set the empty key once right after construction, and the deleted key before
// the first erase. Neither key may be stored.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Foundation/Allocator/MemoryManager.h"

// Jenkins' 32-bit integer hash (six-step form), for 32-bit integer keys such as
// instance IDs.
struct DenseHashInt32
{
    size_t operator()(int32_t key) const
    {
        uint32_t x = static_cast<uint32_t>(key);
        x = (x + 0x7ed55d16u) + (x << 12);
        x = (x ^ 0xc761c23cu) ^ (x >> 19);
        x = (x + 0x165667b1u) + (x << 5);
        x = (x + 0xd3a2646cu) ^ (x << 9);
        x = (x + 0xfd7046c5u) + (x << 3);
        x = (x ^ 0xb55a4f09u) ^ (x >> 16);
        return x;
    }
};

// For 64-bit keys that are hashes already: their upper 32 bits.
struct DenseHashUpper32
{
    size_t operator()(uint64_t key) const { return static_cast<size_t>(key >> 32); }
};

struct DenseHashKeyEqual
{
    template <typename K>
    bool operator()(const K& a, const K& b) const
    {
        return a == b;
    }
};

template <typename Key, typename Value, typename Hash, typename Equal = DenseHashKeyEqual>
class DenseHashMap
{
public:
    using key_type = Key;
    using mapped_type = Value;
    using value_type = std::pair<Key, Value>;
    using size_type = uint64_t;

    enum : size_type
    {
        kMinBuckets = 32
    };

    template <typename MapT, typename EntryT>
    class IteratorBase
    {
    public:
        IteratorBase() = default;
        IteratorBase(MapT* map, EntryT* pos, EntryT* end) : m_Map(map), m_Pos(pos), m_End(end)
        {
            SkipFree();
        }
        // const_iterator from iterator.
        template <typename M, typename E>
        IteratorBase(const IteratorBase<M, E>& other)
            : m_Map(other.m_Map), m_Pos(other.m_Pos), m_End(other.m_End)
        {
        }

        EntryT& operator*() const { return *m_Pos; }
        EntryT* operator->() const { return m_Pos; }
        IteratorBase& operator++()
        {
            ++m_Pos;
            SkipFree();
            return *this;
        }
        template <typename M, typename E>
        bool operator==(const IteratorBase<M, E>& other) const
        {
            return m_Pos == other.m_Pos;
        }

    private:
        template <typename, typename>
        friend class IteratorBase;

        void SkipFree()
        {
            while (m_Pos != m_End && (m_Map->IsEmpty(*m_Pos) || m_Map->IsDeleted(*m_Pos)))
                ++m_Pos;
        }

        MapT* m_Map = nullptr;
        EntryT* m_Pos = nullptr;
        EntryT* m_End = nullptr;
    };

    using iterator = IteratorBase<const DenseHashMap, value_type>;
    using const_iterator = IteratorBase<const DenseHashMap, const value_type>;

    // bucketCount becomes the smallest power of two that is at least 32 and at
    // least minimumBuckets; the array itself is made by SetEmptyKey.
    explicit DenseHashMap(size_type minimumBuckets = 0, MemLabelIdentifier label = kMemUtility)
        : m_BucketCount(MinBuckets(0, minimumBuckets)), m_Label(label)
    {
        ResetThresholds();
    }

    ~DenseHashMap() { DestroyBuckets(m_Buckets, m_BucketCount); }

    DenseHashMap(const DenseHashMap&) = delete;
    DenseHashMap& operator=(const DenseHashMap&) = delete;

    void SetEmptyKey(const Key& key)
    {
        m_UseEmpty = true;
        m_EmptyEntry = value_type(key, Value());
        DestroyBuckets(m_Buckets, m_BucketCount);
        m_Buckets = AllocateBuckets(m_BucketCount);
        m_NumElements = 0;
        m_NumDeleted = 0;
    }

    void SetDeletedKey(const Key& key)
    {
        if (m_NumDeleted != 0)
            Rebuild(MinBuckets(size(), 0));
        m_UseDeleted = true;
        m_DeletedEntry = value_type(key, Value());
    }

    iterator begin() { return iterator(this, m_Buckets, m_Buckets + BucketsInUse()); }
    iterator end() { return iterator(this, EndBucket(), EndBucket()); }
    const_iterator begin() const
    {
        return const_iterator(this, m_Buckets, m_Buckets + BucketsInUse());
    }
    const_iterator end() const { return const_iterator(this, EndBucket(), EndBucket()); }

    // Live entries.
    size_type size() const { return m_NumElements - m_NumDeleted; }
    bool empty() const { return size() == 0; }
    size_type GetBucketCount() const { return m_BucketCount; }
    // Buckets holding a live or a deleted entry.
    size_type GetNumElements() const { return m_NumElements; }
    size_type GetNumDeleted() const { return m_NumDeleted; }

    iterator Find(const Key& key)
    {
        if (empty())
            return end();
        Position p = FindPosition(key);
        return p.found == kNoBucket ? end() : IteratorAt(p.found);
    }
    const_iterator Find(const Key& key) const { return const_cast<DenseHashMap*>(this)->Find(key); }

    // Inserts when the key is absent; an existing entry is left unchanged.
    std::pair<iterator, bool> Insert(const value_type& entry)
    {
        ResizeDelta(1, 0);
        Position p = FindPosition(entry.first);
        if (p.found != kNoBucket)
            return {IteratorAt(p.found), false};
        value_type& bucket = m_Buckets[p.insert];
        if (IsDeleted(bucket))
            --m_NumDeleted;
        else
            ++m_NumElements;
        bucket = entry;
        return {IteratorAt(p.insert), true};
    }

    // Marks the key's bucket deleted; never reallocates. Returns 1 when the key
    // was present, else 0.
    size_type Erase(const Key& key)
    {
        Position p = empty() ? Position{kNoBucket, kNoBucket} : FindPosition(key);
        if (p.found == kNoBucket)
            return 0;
        m_Buckets[p.found] = m_DeletedEntry;
        ++m_NumDeleted;
        m_ConsiderShrink = true;
        return 1;
    }

private:
    static constexpr size_type kNoBucket = ~size_type(0);

    struct Position
    {
        size_type found;   // bucket holding the key, or kNoBucket
        size_type insert;  // where the key would go when absent
    };

    bool IsEmpty(const value_type& e) const { return Equal()(e.first, m_EmptyEntry.first); }
    bool IsDeleted(const value_type& e) const
    {
        return m_UseDeleted && m_NumDeleted != 0 && Equal()(e.first, m_DeletedEntry.first);
    }

    size_type BucketsInUse() const { return m_Buckets != nullptr ? m_BucketCount : 0; }
    value_type* EndBucket() const { return m_Buckets + BucketsInUse(); }
    iterator IteratorAt(size_type bucket)
    {
        return iterator(this, m_Buckets + bucket, EndBucket());
    }

    // Probes bucket, bucket + 1, bucket + 3, bucket + 6, ... until the key or an
    // empty bucket; the first deleted bucket on the way is where an absent key goes.
    Position FindPosition(const Key& key) const
    {
        const size_type mask = m_BucketCount - 1;
        size_type bucket = Hash()(key) & mask;
        size_type firstDeleted = kNoBucket;
        for (size_type probes = 1;; ++probes)
        {
            const value_type& e = m_Buckets[bucket];
            if (IsEmpty(e))
                return {kNoBucket, firstDeleted != kNoBucket ? firstDeleted : bucket};
            if (IsDeleted(e))
            {
                if (firstDeleted == kNoBucket)
                    firstDeleted = bucket;
            }
            else if (Equal()(e.first, key))
            {
                return {bucket, kNoBucket};
            }
            bucket = (bucket + probes) & mask;
        }
    }

    // Smallest power of two, at least 32 and at least minimum, with count < size / 2.
    static size_type MinBuckets(size_type count, size_type minimum)
    {
        size_type size = kMinBuckets;
        while (size < minimum || count >= size / 2)
            size *= 2;
        return size;
    }

    void ResetThresholds()
    {
        const float buckets = static_cast<float>(m_BucketCount);
        m_ShrinkThreshold = static_cast<size_type>(buckets * 0.2f);
        m_EnlargeThreshold = static_cast<size_type>(buckets * 0.5f);
    }

    // Makes room for delta more entries, first shrinking after erases.
    void ResizeDelta(size_type delta, size_type minimumBuckets)
    {
        if (m_ConsiderShrink)
        {
            MaybeShrink();
            m_ConsiderShrink = false;
        }
        if (m_BucketCount > minimumBuckets && m_NumElements + delta <= m_EnlargeThreshold)
            return;
        if (MinBuckets(m_NumElements + delta, minimumBuckets) <= m_BucketCount)
            return;
        Rebuild(MinBuckets(size() + delta, minimumBuckets));
    }

    void MaybeShrink()
    {
        const size_type live = size();
        if (live >= m_ShrinkThreshold || m_BucketCount <= kMinBuckets)
            return;
        size_type target = m_BucketCount / 2;
        while (target > kMinBuckets && static_cast<float>(live) < static_cast<float>(target) * 0.2f)
            target /= 2;
        Rebuild(target);
    }

    // Moves the live entries into a fresh table of bucketCount buckets, in bucket
    // order; deleted entries are dropped. An allocation failure (reported by the
    // memory manager) keeps the old table.
    void Rebuild(size_type bucketCount)
    {
        value_type* fresh = AllocateBuckets(bucketCount);
        if (fresh == nullptr)
            return;
        const size_type mask = bucketCount - 1;
        for (size_type i = 0; i < BucketsInUse(); ++i)
        {
            const value_type& e = m_Buckets[i];
            if (IsEmpty(e) || IsDeleted(e))
                continue;
            size_type bucket = Hash()(e.first) & mask;
            for (size_type probes = 1; !IsEmpty(fresh[bucket]); ++probes)
                bucket = (bucket + probes) & mask;
            fresh[bucket] = e;
        }
        DestroyBuckets(m_Buckets, m_BucketCount);
        m_Buckets = fresh;
        m_BucketCount = bucketCount;
        m_NumElements = m_NumElements - m_NumDeleted;
        m_NumDeleted = 0;
        ResetThresholds();
    }

    value_type* AllocateBuckets(size_type count) const
    {
        void* memory = AllocateWithLabel(count * sizeof(value_type), alignof(value_type), m_Label,
                                         0, __FILE__, __LINE__);
        if (memory == nullptr)
            return nullptr;
        value_type* buckets = static_cast<value_type*>(memory);
        for (size_type i = 0; i < count; ++i)
            new (buckets + i) value_type(m_EmptyEntry);
        return buckets;
    }

    void DestroyBuckets(value_type* buckets, size_type count) const
    {
        if (buckets == nullptr)
            return;
        if constexpr (!std::is_trivially_destructible_v<value_type>)
        {
            for (size_type i = 0; i < count; ++i)
                buckets[i].~value_type();
        }
        FreeWithLabel(buckets, m_Label);
    }

    size_type m_NumDeleted = 0;
    bool m_UseDeleted = false;
    bool m_UseEmpty = false;
    value_type m_DeletedEntry{};
    value_type m_EmptyEntry{};
    value_type* m_Buckets = nullptr;
    size_type m_BucketCount;
    size_type m_NumElements = 0;
    size_type m_ShrinkThreshold = 0;
    size_type m_EnlargeThreshold = 0;
    bool m_ConsiderShrink = false;
    MemLabelIdentifier m_Label;
};
