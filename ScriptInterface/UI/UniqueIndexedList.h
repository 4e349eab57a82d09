#pragma once
// A list whose elements are unique and know their index: membership, lookup,
// addition and removal cost one map operation. Removal moves the last element
// into the freed place, so the order changes; callers iterate by index.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericIList.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemNotImplementedException.h"

namespace TavixEngine::UI
{
#define UNIQUE_INDEXED_LIST_MEMBERS(X)                                                             \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Interface, System::Collections::Generic::IList<T>)                                           \
    X(Field, Items*, m_Items, kScriptingFieldPrivate | kScriptingFieldInitOnly)                    \
    X(Field, IndexMap*, m_Indices, kScriptingFieldPrivate | kScriptingFieldInitOnly)               \
    X(Constructor)                                                                                 \
    X(Methods, Add, AddUnique, Remove, RemoveAt, Clear, Contains, IndexOf, CopyTo, get_Count,      \
      get_IsReadOnly, get_Item, set_Item, Insert, GetEnumerator, RemoveAll, Sort)

template <typename T>
class UniqueIndexedList : public System::Object, public System::Collections::Generic::IList<T>
{
    using Items = System::Collections::Generic::List<T>;
    using IndexMap = System::Collections::Generic::Dictionary<T, int32_t>;

public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(UniqueIndexedList, System::Object, "TavixEngine.UI",
                                             "TavixEngine.UI", "UniqueIndexedList`1",
                                             UNIQUE_INDEXED_LIST_MEMBERS)

    void ctor()
    {
        m_Items = New<Items>();
        m_Indices = New<IndexMap>();
    }

    void Add(T item) override { AddUnique(item); }

    // Whether the item was added (false when already present).
    bool AddUnique(T item)
    {
        if (!m_Indices->TryAdd(item, m_Items->get_Count()))
            return false;
        m_Items->Add(item);
        return true;
    }

    bool Remove(T item) override
    {
        int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }

    void RemoveAt(int32_t index) override
    {
        T item = m_Items->get_Item(index);
        const bool unmapped = m_Indices->Remove(item);
        int32_t last = m_Items->get_Count() - 1;
        if (index != last)
        {
            T moved = m_Items->get_Item(last);
            m_Items->set_Item(index, moved);
            if (unmapped)
                m_Indices->set_Item(moved, index);
        }
        m_Items->RemoveAt(last);
        // An element whose hash changed since it was added (a destroyed engine
        // object) is not found by its key: map every element again.
        if (!unmapped)
            MapAgain();
    }

    void Clear() override
    {
        m_Items->Clear();
        m_Indices->Clear();
    }

    bool Contains(T item) override { return m_Indices->ContainsKey(item); }

    int32_t IndexOf(T item) override
    {
        int32_t index = -1;
        return m_Indices->TryGetValue(item, index) ? index : -1;
    }

    void CopyTo(System::ArrayOf<T>* array, int32_t arrayIndex) override
    {
        if (array == nullptr)
            System::ThrowArgumentNullException("array");
        int32_t count = m_Items->get_Count();
        if (arrayIndex < 0 || arrayIndex > array->get_Length() - count)
            System::ThrowArgumentOutOfRangeException();
        for (int32_t i = 0; i < count; ++i)
            array->Data()[arrayIndex + i] = m_Items->get_Item(i);
    }

    int32_t get_Count() override { return m_Items->get_Count(); }
    bool get_IsReadOnly() override { return false; }

    T get_Item(int32_t index) override { return m_Items->get_Item(index); }

    // Setting a value that sits at another index raises ArgumentException and
    // changes nothing, so every element keeps exactly one index.
    void set_Item(int32_t index, T item) override
    {
        T old = m_Items->get_Item(index);
        int32_t present = IndexOf(item);
        if (present == index)
            return;
        if (present >= 0)
            System::ThrowDuplicateKeyException();
        m_Indices->Remove(old);
        m_Items->set_Item(index, item);
        m_Indices->Add(item, index);
    }

    void Insert(int32_t, T) override { System::ThrowNotSupportedException(); }

    System::Collections::IEnumerator* GetEnumerator() override
    {
        System::ThrowNotImplementedException();
    }

    // Removes each element the predicate holds for; the element moved into a
    // freed place is tested at that same index.
    void RemoveAll(System::Predicate<T>* match)
    {
        int32_t i = 0;
        while (i < m_Items->get_Count())
        {
            if (match->Invoke(m_Items->get_Item(i)))
                RemoveAt(i);
            else
                ++i;
        }
    }

    void Sort(System::Comparison<T>* comparison)
    {
        m_Items->Sort(comparison);
        for (int32_t i = 0; i < m_Items->get_Count(); ++i)
            m_Indices->set_Item(m_Items->get_Item(i), i);
    }

    TAVIX_MANAGED_MEMBERS(UNIQUE_INDEXED_LIST_MEMBERS)

private:
    void MapAgain()
    {
        m_Indices->Clear();
        for (int32_t i = 0; i < m_Items->get_Count(); ++i)
            m_Indices->set_Item(m_Items->get_Item(i), i);
    }
};
}  // namespace TavixEngine::UI
