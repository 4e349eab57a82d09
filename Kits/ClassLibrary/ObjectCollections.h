/*
 * Declares two thin wrappers, each with a single field that points to a generic collection of
 * Object*. They implement the non-generic list and dictionary interfaces, so code that knows only
 * those can use them. Growth, lookup and storage are all left to the inner collection, and the
 * wrappers keep no count or version of their own.
 */
#pragma once
// System.Collections.ArrayList and Hashtable: a list and a dictionary of
// objects, over the generic ones.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemCollections.h"

namespace System::Collections
{
#define ARRAY_LIST_MEMBERS(X)                                                                      \
    X(Interface, System::Collections::IList)                                                       \
    X(Field, Generic::List<Object*>*, _items, kScriptingFieldPrivate)                              \
    X(Constructor)                                                                                 \
    X(Methods, get_Count, get_Item, set_Item, Add)

// Add answers the index of the new item, unlike the generic list's Add, which answers nothing.
class ArrayList : public Object, public IList
{
    TAVIX_MANAGED_CLASS(ArrayList, Object)

    void ctor();
    // An index outside the list raises System.ArgumentOutOfRangeException.
    int32_t get_Count() override;
    Object* get_Item(int32_t index) override;
    void set_Item(int32_t index, Object* value) override;
    int32_t Add(Object* value) override;

    TAVIX_MANAGED_MEMBERS(ARRAY_LIST_MEMBERS)
};

// The parentheses around the dictionary type keep its comma from splitting it into two macro
// arguments; the list type above has no comma and needs none.
#define HASHTABLE_MEMBERS(X)                                                                       \
    X(Interface, System::Collections::IDictionary)                                                 \
    X(Field, (Generic::Dictionary<Object*, Object*>*), _entries, kScriptingFieldPrivate)           \
    X(Constructor)                                                                                 \
    X(Methods, get_Count, get_Item, set_Item, Contains)

// A null key raises System.ArgumentNullException; a missing key reads as null.
class Hashtable : public Object, public IDictionary
{
    TAVIX_MANAGED_CLASS(Hashtable, Object)

    void ctor();
    int32_t get_Count() override;
    Object* get_Item(Object* key) override;
    void set_Item(Object* key, Object* value) override;
    bool Contains(Object* key) override;

    TAVIX_MANAGED_MEMBERS(HASHTABLE_MEMBERS)
};
}  // namespace System::Collections
