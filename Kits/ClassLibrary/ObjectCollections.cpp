/*
 * Forwards each call to a generic collection of Object* that the constructor creates, so the
 * constructor must run before any other method: none of them tests the inner pointer. Index checks
 * are left to the inner list, while the null-key checks are made here, before the dictionary is
 * called.
 */
#include "Kits/ClassLibrary/ObjectCollections.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System::Collections
{
void ArrayList::ctor()
{
    _items = New<Generic::List<Object*>>();
}

int32_t ArrayList::get_Count()
{
    return _items->get_Count();
}

Object* ArrayList::get_Item(int32_t index)
{
    return _items->get_Item(index);
}

void ArrayList::set_Item(int32_t index, Object* value)
{
    _items->set_Item(index, value);
}

int32_t ArrayList::Add(Object* value)
{
    _items->Add(value);
    // The item went in at the end, so its index is the new count less one: the first Add answers
    // 0.
    return _items->get_Count() - 1;
}

void Hashtable::ctor()
{
    _entries = New<Generic::Dictionary<Object*, Object*>>();
}

int32_t Hashtable::get_Count()
{
    return _entries->get_Count();
}

Object* Hashtable::get_Item(Object* key)
{
    if (key == nullptr)
        ThrowArgumentNullException("key");
    // Stays null when the key is missing, so a missing key and a stored null read the same;
    // Contains tells them apart.
    Object* value = nullptr;
    _entries->TryGetValue(key, value);
    return value;
}

void Hashtable::set_Item(Object* key, Object* value)
{
    if (key == nullptr)
        ThrowArgumentNullException("key");
    _entries->set_Item(key, value);
}

bool Hashtable::Contains(Object* key)
{
    if (key == nullptr)
        ThrowArgumentNullException("key");
    return _entries->ContainsKey(key);
}
}  // namespace System::Collections

TAVIX_MANAGED_CLASS_REGISTRATION(System::Collections::ArrayList, "mscorlib", "System.Collections",
                                 "ArrayList", ARRAY_LIST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Collections::Hashtable, "mscorlib", "System.Collections",
                                 "Hashtable", HASHTABLE_MEMBERS);
