#pragma once
// The lookups every content asset of keyed entries shares: the first entry
// whose Key is ordinally equal to the key (null for a null key or without
// entries), and the keys in entry order (null without entries). A null entry
// met on the way raises System.NullReferenceException.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemException.h"

namespace Game::Data
{
// The first entry whose text field is ordinally equal to the key.
template <class Entry>
Entry* FindEntryByText(System::ArrayOf<Entry*>* entries, System::String* key,
                       System::String* Entry::*field)
{
    if (key == nullptr || entries == nullptr)
        return nullptr;
    for (int32_t i = 0; i < entries->get_Length(); ++i)
    {
        Entry* entry = entries->Data()[i];
        if (entry == nullptr)
            Throw(New<System::NullReferenceException>());
        if (entry->*field != nullptr && (entry->*field)->Equals(key))
            return entry;
    }
    return nullptr;
}

template <class Entry>
Entry* FindKeyedEntry(System::ArrayOf<Entry*>* entries, System::String* key)
{
    return FindEntryByText(entries, key, &Entry::Key);
}

template <class Entry>
System::Collections::Generic::List<System::String*>* KeysOf(System::ArrayOf<Entry*>* entries)
{
    if (entries == nullptr || entries->get_Length() == 0)
        return nullptr;
    auto* keys = New<System::Collections::Generic::List<System::String*>>();
    for (int32_t i = 0; i < entries->get_Length(); ++i)
    {
        if (entries->Data()[i] == nullptr)
            Throw(New<System::NullReferenceException>());
        keys->Add(entries->Data()[i]->Key);
    }
    return keys;
}

// The element at the index; null without elements (an index outside the
// array raises System.IndexOutOfRangeException).
template <class T>
T* ElementAtOrNull(System::ArrayOf<T*>* items, int32_t index)
{
    if (items == nullptr || items->get_Length() == 0)
        return nullptr;
    return (*items)[index];
}
}  // namespace Game::Data
