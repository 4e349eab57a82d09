#pragma once
// System.Collections.Generic.Dictionary<K, V>: a hash map over chained buckets
// and an entry table. Entries are appended in insertion order and enumerated in
// table order, so the order is the insertion order while nothing is removed; a
// removed entry's slot is reused by the next addition. Keys compare by their own
// Equals and GetHashCode (a value type with an Equals of its own gets its
// boxed other key); a null key is refused.

#include <cstring>
#include <type_traits>

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
[[noreturn]] void ThrowKeyNotFoundException();
[[noreturn]] void ThrowDuplicateKeyException();
// The smallest bucket count of the dictionaries' prime table at or above the minimum.
int32_t DictionaryBucketCount(int32_t minimum);

// x % divisor by two multiplications instead of a division, with a multiplier
// made once per divisor: exact for every 32-bit x and every divisor above 0.
struct BucketModulo
{
    static uint64_t MultiplierOf(uint32_t divisor) { return ~uint64_t(0) / divisor + 1; }

    // The top 64 bits of the 96-bit product (multiplier * x mod 2^64) * divisor.
    static uint32_t Reduce(uint32_t x, uint64_t multiplier, uint32_t divisor)
    {
#if defined(__SIZEOF_INT128__)
        return static_cast<uint32_t>((static_cast<unsigned __int128>(multiplier * x) * divisor) >>
                                     64);
#else
        return ReduceInHalves(x, multiplier, divisor);
#endif
    }
    // The same product taken in 32-bit halves, for compilers without 128-bit integers.
    static uint32_t ReduceInHalves(uint32_t x, uint64_t multiplier, uint32_t divisor)
    {
        uint64_t fraction = multiplier * x;
        uint64_t low = (fraction & 0xFFFFFFFFu) * divisor;
        uint64_t high = (fraction >> 32) * divisor + (low >> 32);
        return static_cast<uint32_t>(high >> 32);
    }
};

namespace Collections::Generic
{
// How a dictionary hashes and compares keys of type K.
template <typename K>
struct KeyTraits
{
    static bool IsNull(const K& key)
    {
        if constexpr (std::is_pointer_v<K>)
            return key == nullptr;
        else
            return false;
    }

    static int32_t Hash(const K& key)
    {
        if constexpr (std::is_pointer_v<K>)
            return ObjectOf(key)->GetHashCode();
        else if constexpr (std::is_same_v<K, bool>)
            return key ? 1 : 0;
        else if constexpr (std::is_enum_v<K> || std::is_integral_v<K>)
        {
            auto value = static_cast<int64_t>(key);
            return static_cast<int32_t>(value ^ (value >> 32));
        }
        else if constexpr (requires(const K& k) { k.GetHashCode(); })
            return key.GetHashCode();
        else
        {
            // Bytes, as the runtime hashes a structure without a hash of its own.
            const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
            uint32_t hash = 2166136261u;
            for (size_t i = 0; i < sizeof(K); ++i)
                hash = (hash ^ bytes[i]) * 16777619u;
            return static_cast<int32_t>(hash);
        }
    }

    static bool Equal(const K& a, const K& b)
    {
        if constexpr (std::is_pointer_v<K>)
        {
            System::Object* x = ObjectOf(a);
            return x == ObjectOf(b) || x->Equals(ObjectOf(b));
        }
        else if constexpr (std::is_arithmetic_v<K> || std::is_enum_v<K>)
            return a == b;
        else if constexpr (requires(const K& k, System::Object* o) { k.Equals(o); })
            return a.Equals(ScriptRuntimeBox(ScriptingClassOfType<K>(), &b));
        else
            return std::memcmp(&a, &b, sizeof(K)) == 0;
    }
};

// Buckets hold an entry index plus one (0 is empty); the entry table is four
// parallel arrays, a hash code of -1 marking a free entry.
#define GENERIC_DICTIONARY_MEMBERS(X)                                                              \
    X(GenericArgument, ScriptingClassOfType<K>)                                                    \
    X(GenericArgument, ScriptingClassOfType<V>)                                                    \
    X(Field, ArrayOf<int32_t>*, buckets, kScriptingFieldPrivate)                                   \
    X(Field, ArrayOf<int32_t>*, hashCodes, kScriptingFieldPrivate)                                 \
    X(Field, ArrayOf<int32_t>*, next, kScriptingFieldPrivate)                                      \
    X(Field, ArrayOf<K>*, keys, kScriptingFieldPrivate)                                            \
    X(Field, ArrayOf<V>*, values, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, count, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, version, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, freeList, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, freeCount, kScriptingFieldPrivate)                                           \
    /* BucketModulo's multiplier for the bucket count. */                                          \
    X(Field, uint64_t, bucketMultiplier, kScriptingFieldPrivate)                                   \
    X(MethodAs, ".ctor", static_cast<void (Dictionary::*)()>(&Dictionary::ctor))                   \
    X(MethodAs, ".ctor", static_cast<void (Dictionary::*)(int32_t)>(&Dictionary::ctor))            \
    X(Methods, get_Count, get_Item, set_Item, Add, TryAdd, ContainsKey, ContainsValue,             \
      TryGetValue, Remove, Clear)

template <typename K, typename V>
class Dictionary : public Object
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(Dictionary, Object, "mscorlib",
                                             "System.Collections.Generic", "Dictionary`2",
                                             GENERIC_DICTIONARY_MEMBERS)

    void ctor() { freeList = -1; }
    void ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRangeException();
        freeList = -1;
        if (capacity > 0)
            Allocate(DictionaryBucketCount(capacity));
    }

    int32_t get_Count() const { return count - freeCount; }

    // A missing key raises System.Collections.Generic.KeyNotFoundException.
    V get_Item(K key)
    {
        int32_t i = FindEntry(key);
        if (i < 0)
            ThrowKeyNotFoundException();
        return values->Data()[i];
    }
    void set_Item(K key, V value) { Insert(key, value, Present::Replace); }
    // An existing key raises System.ArgumentException.
    void Add(K key, V value) { Insert(key, value, Present::Raise); }
    // False, with the dictionary unchanged, when the key is present.
    bool TryAdd(K key, V value) { return Insert(key, value, Present::Keep); }

    bool ContainsKey(K key) { return FindEntry(key) >= 0; }
    bool ContainsValue(V value)
    {
        for (int32_t i = 0; i < count; ++i)
            if (hashCodes->Data()[i] >= 0 && ValueEquals(values->Data()[i], value))
                return true;
        return false;
    }
    bool TryGetValue(K key, V& value)
    {
        int32_t i = FindEntry(key);
        value = i >= 0 ? values->Data()[i] : V();
        return i >= 0;
    }

    bool Remove(K key)
    {
        if (KeyTraits<K>::IsNull(key))
            ThrowArgumentNullException("key");
        if (buckets == nullptr)
            return false;
        int32_t hash = KeyTraits<K>::Hash(key) & 0x7FFFFFFF;
        int32_t bucket = BucketOf(hash);
        int32_t last = -1;
        for (int32_t i = buckets->Data()[bucket] - 1; i >= 0; last = i, i = next->Data()[i])
        {
            if (hashCodes->Data()[i] != hash || !KeyTraits<K>::Equal(keys->Data()[i], key))
                continue;
            if (last < 0)
                buckets->Data()[bucket] = next->Data()[i] + 1;
            else
                next->Data()[last] = next->Data()[i];
            hashCodes->Data()[i] = -1;
            next->Data()[i] = freeList;
            keys->Data()[i] = K();
            values->Data()[i] = V();
            freeList = i;
            ++freeCount;
            ++version;
            return true;
        }
        return false;
    }

    void Clear()
    {
        if (count == 0)
            return;
        std::memset(buckets->Data(), 0,
                    sizeof(int32_t) * static_cast<size_t>(buckets->get_Length()));
        std::memset(static_cast<void*>(keys->Data()), 0, sizeof(K) * static_cast<size_t>(count));
        std::memset(static_cast<void*>(values->Data()), 0, sizeof(V) * static_cast<size_t>(count));
        count = 0;
        freeList = -1;
        freeCount = 0;
        ++version;
    }

    // C++ enumeration in the dictionary's order: for (auto entry : *map) entry.key, entry.value.
    struct Entry
    {
        K key;
        V value;
    };
    class Iterator
    {
    public:
        Iterator(Dictionary* map, int32_t index) : m_Map(map), m_Index(index) { Skip(); }
        Entry operator*() const
        {
            return {m_Map->keys->Data()[m_Index], m_Map->values->Data()[m_Index]};
        }
        Iterator& operator++()
        {
            ++m_Index;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_Index != other.m_Index; }

    private:
        void Skip()
        {
            while (m_Index < m_Map->count && m_Map->hashCodes->Data()[m_Index] < 0)
                ++m_Index;
        }
        Dictionary* m_Map;
        int32_t m_Index;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, count); }

    TAVIX_MANAGED_MEMBERS(GENERIC_DICTIONARY_MEMBERS)

private:
    // hash % the bucket count, for a hash of 0 or above.
    int32_t BucketOf(int32_t hash) const
    {
        return static_cast<int32_t>(
            BucketModulo::Reduce(static_cast<uint32_t>(hash), bucketMultiplier,
                                 static_cast<uint32_t>(buckets->get_Length())));
    }

    static bool ValueEquals(const V& a, const V& b)
    {
        if (KeyTraits<V>::IsNull(a) || KeyTraits<V>::IsNull(b))
            return KeyTraits<V>::IsNull(a) == KeyTraits<V>::IsNull(b);
        return KeyTraits<V>::Equal(a, b);
    }

    int32_t FindEntry(const K& key)
    {
        if (KeyTraits<K>::IsNull(key))
            ThrowArgumentNullException("key");
        if (buckets == nullptr)
            return -1;
        int32_t hash = KeyTraits<K>::Hash(key) & 0x7FFFFFFF;
        for (int32_t i = buckets->Data()[BucketOf(hash)] - 1; i >= 0; i = next->Data()[i])
            if (hashCodes->Data()[i] == hash && KeyTraits<K>::Equal(keys->Data()[i], key))
                return i;
        return -1;
    }

    // What adding a key that is present does.
    enum class Present
    {
        Replace,  // its value
        Raise,    // System.ArgumentException
        Keep,     // nothing
    };

    // Whether the key was added.
    bool Insert(const K& key, const V& value, Present present)
    {
        if (KeyTraits<K>::IsNull(key))
            ThrowArgumentNullException("key");
        if (buckets == nullptr)
            Allocate(DictionaryBucketCount(0));
        int32_t hash = KeyTraits<K>::Hash(key) & 0x7FFFFFFF;
        int32_t bucket = BucketOf(hash);
        for (int32_t i = buckets->Data()[bucket] - 1; i >= 0; i = next->Data()[i])
        {
            if (hashCodes->Data()[i] == hash && KeyTraits<K>::Equal(keys->Data()[i], key))
            {
                if (present == Present::Raise)
                    ThrowDuplicateKeyException();
                if (present == Present::Keep)
                    return false;
                values->Data()[i] = value;
                ++version;
                return false;
            }
        }
        int32_t index;
        if (freeCount > 0)
        {
            index = freeList;
            freeList = next->Data()[index];
            --freeCount;
        }
        else
        {
            if (count == keys->get_Length())
            {
                Resize(DictionaryBucketCount(count * 2));
                bucket = BucketOf(hash);
            }
            index = count++;
        }
        hashCodes->Data()[index] = hash;
        next->Data()[index] = buckets->Data()[bucket] - 1;
        keys->Data()[index] = key;
        values->Data()[index] = value;
        buckets->Data()[bucket] = index + 1;
        ++version;
        return true;
    }

    void Allocate(int32_t size)
    {
        buckets = ArrayOf<int32_t>::New(size);
        hashCodes = ArrayOf<int32_t>::New(size);
        next = ArrayOf<int32_t>::New(size);
        keys = ArrayOf<K>::New(size);
        values = ArrayOf<V>::New(size);
        bucketMultiplier = BucketModulo::MultiplierOf(static_cast<uint32_t>(size));
        freeList = -1;
    }

    // Only called when no entry is free: every entry below count is in use.
    void Resize(int32_t size)
    {
        ArrayOf<int32_t>* oldHashCodes = hashCodes;
        ArrayOf<K>* oldKeys = keys;
        ArrayOf<V>* oldValues = values;
        Allocate(size);
        std::memcpy(hashCodes->Data(), oldHashCodes->Data(),
                    sizeof(int32_t) * static_cast<size_t>(count));
        std::memcpy(static_cast<void*>(keys->Data()), oldKeys->Data(),
                    sizeof(K) * static_cast<size_t>(count));
        std::memcpy(static_cast<void*>(values->Data()), oldValues->Data(),
                    sizeof(V) * static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            int32_t bucket = BucketOf(hashCodes->Data()[i]);
            next->Data()[i] = buckets->Data()[bucket] - 1;
            buckets->Data()[bucket] = i + 1;
        }
    }
};
}  // namespace Collections::Generic
}  // namespace System
