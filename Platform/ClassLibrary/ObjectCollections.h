#pragma once
// System.Collections.ArrayList and Hashtable: a list and a dictionary of
// objects, over the generic ones.

#include "Platform/ClassLibrary/GenericDictionary.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemCollections.h"

namespace System::Collections
{
class ArrayList : public Object, public IList
{
    TAVIX_MANAGED_CLASS(ArrayList, Object)

    void ctor();
    // An index outside the list raises System.ArgumentOutOfRangeException.
    int32_t get_Count() override;
    Object* get_Item(int32_t index) override;
    void set_Item(int32_t index, Object* value) override;
    int32_t Add(Object* value) override;

    Generic::List<Object*>* _items;
};

// A null key raises System.ArgumentNullException; a missing key reads as null.
class Hashtable : public Object, public IDictionary
{
    TAVIX_MANAGED_CLASS(Hashtable, Object)

    void ctor();
    int32_t get_Count() override;
    Object* get_Item(Object* key) override;
    void set_Item(Object* key, Object* value) override;
    bool Contains(Object* key) override;

    Generic::Dictionary<Object*, Object*>* _entries;
};
}  // namespace System::Collections
