#pragma once
// The kits' JSON reader: a whole JSON text into plain objects. An object
// becomes a dictionary from text to value (a name given twice keeps its last
// value), an array a list of values, a text a text, true and false boxed
// Booleans, a whole number a boxed 64-bit integer (a whole number beyond its
// range, and every number with a fraction or an exponent, a boxed Double),
// and null a null reference. Any text the reader cannot take gives a clear
// error instead, never a value.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Tavix::Json
{
using JsonDictionary = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
using JsonList = System::Collections::Generic::List<System::Object*>;

#define KIT_JSON_MEMBERS(X) X(Method, Deserialize)

class KitJson : public System::Object
{
    TAVIX_MANAGED_CLASS(KitJson, System::Object)

    // The value of the text; null for a null text, a text that is no JSON,
    // and the JSON null.
    static System::Object* Deserialize(System::String* json);
    // False, with the reason (where the text stops being JSON), for a null
    // text or one that is no JSON; the value is null then.
    static bool TryDeserialize(System::String* json, System::Object*& value,
                               System::String*& error);

    TAVIX_MANAGED_MEMBERS(KIT_JSON_MEMBERS)
};
}  // namespace Tavix::Json
