#pragma once
// HashedKeySet: a set of entries whose first 16 bytes are a key (a Hash128 or
// a GUID), sorted lazily and fingerprinted by one content hash, so that two
// sets are compared by their hashes and walked only when those differ.
//
// Entry: a trivially copyable record whose first member is a Hash128 `key`.

#include <algorithm>
#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Hash128.h"
#include "Foundation/Utilities/SpookyHash.h"

template <class Entry>
class HashedKeySet
{
public:
    explicit HashedKeySet(MemLabelIdentifier label = kMemGI) : m_Entries(label) {}

    // Appending or removing sets both flags; the next read sorts and the next
    // hash request rehashes.
    void Append(const Entry& entry)
    {
        m_Entries.push_back(entry);
        m_NeedsSort = m_HashStale = true;
    }
    // Overwrites the key's entry with the last one; false when absent.
    bool Remove(const Hash128& key)
    {
        Entry* found = Find(key);
        if (found == nullptr)
            return false;
        *found = m_Entries.back();
        m_Entries.pop_back();
        m_NeedsSort = m_HashStale = true;
        return true;
    }
    void Clear()
    {
        m_Entries.clear();
        m_NeedsSort = m_HashStale = true;
    }

    // The entry of key, or null (lower-bound search over the sorted entries).
    Entry* Find(const Hash128& key)
    {
        Sort();
        Entry* first = m_Entries.data();
        Entry* last = first + m_Entries.size();
        Entry* it = std::lower_bound(first, last, key,
                                     [](const Entry& e, const Hash128& k) { return e.key < k; });
        return it != last && it->key == key ? it : nullptr;
    }

    // Sorted by key (first word, then second, unsigned); of equal keys the
    // first appended stays.
    const Entry* begin()
    {
        Sort();
        return m_Entries.data();
    }
    const Entry* end()
    {
        Sort();
        return m_Entries.data() + m_Entries.size();
    }
    size_t size()
    {
        Sort();
        return m_Entries.size();
    }
    bool empty() const { return m_Entries.size() == 0; }

    // The keys chained through SpookyHash from seeds 0, 0 in sorted order;
    // zero for an empty set.
    const Hash128& GetHash()
    {
        Sort();
        if (m_HashStale)
        {
            uint64_t h1 = 0, h2 = 0;
            for (const Entry& entry : m_Entries)
                SpookyHash::Hash128(&entry.key, sizeof(Hash128), &h1, &h2);
            m_Hash = Hash128(h1, h2);
            m_HashStale = false;
        }
        return m_Hash;
    }

    bool NeedsSort() const { return m_NeedsSort; }
    bool HashStale() const { return m_HashStale; }

private:
    void Sort()
    {
        if (!m_NeedsSort)
            return;
        Entry* first = m_Entries.data();
        Entry* last = first + m_Entries.size();
        std::stable_sort(first, last, [](const Entry& a, const Entry& b) { return a.key < b.key; });
        Entry* kept =
            std::unique(first, last, [](const Entry& a, const Entry& b) { return a.key == b.key; });
        m_Entries.resize_uninitialized(size_t(kept - first));
        m_NeedsSort = false;
    }

    dynamic_array<Entry> m_Entries;
    Hash128 m_Hash;
    bool m_NeedsSort = false;
    bool m_HashStale = false;
};

// What current lacks of wanted and holds beyond it.
template <class Entry>
struct HashedKeySetDiff
{
    explicit HashedKeySetDiff(MemLabelIdentifier label = kMemTempAlloc)
        : added(label), removed(label)
    {
    }
    dynamic_array<Entry> added;    // entries of wanted whose key current lacks
    dynamic_array<Entry> removed;  // entries of current whose key wanted lacks
};

// Equal content hashes: 0 and diff untouched. Otherwise one merge walk over
// both sorted sets fills diff; answers the number of added plus removed.
template <class Entry>
size_t ComputeHashedKeySetDiff(HashedKeySet<Entry>& current, HashedKeySet<Entry>& wanted,
                               HashedKeySetDiff<Entry>& diff)
{
    if (current.GetHash() == wanted.GetHash())
        return 0;
    const Entry *c = current.begin(), *cEnd = current.end();
    const Entry *w = wanted.begin(), *wEnd = wanted.end();
    size_t changes = 0;
    while (c != cEnd && w != wEnd)
    {
        if (c->key == w->key)
        {
            ++c;
            ++w;
        }
        else if (w->key < c->key)
        {
            diff.added.push_back(*w++);
            ++changes;
        }
        else
        {
            diff.removed.push_back(*c++);
            ++changes;
        }
    }
    for (; w != wEnd; ++w, ++changes)
        diff.added.push_back(*w);
    for (; c != cEnd; ++c, ++changes)
        diff.removed.push_back(*c);
    return changes;
}
