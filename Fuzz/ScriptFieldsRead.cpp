// The fields of a script read by an untrusted stored type tree from untrusted
// data, as a script component stored with an older layout is read. The first
// byte gives the byte order, a u16 the length of the stored tree (stored form
// of version 15); the rest is the object's data. Whatever the bytes, no
// array, list or string may end with more elements than the data has bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Fuzz/ScriptFieldInput.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/ScriptingAPI/Color.h"
#include "Runtime/ScriptingAPI/LayerMask.h"
#include "Runtime/ScriptingAPI/ValueWrappers.h"
#include "Runtime/ScriptingAPI/Vector.h"
#include "Runtime/Serialize/TypeConverter.h"

namespace FuzzScripts
{
template <typename T>
using List = System::Collections::Generic::List<T>;

struct Pair
{
    TAVIX_MANAGED_STRUCT(Pair)
    int32_t first;
    float second;
};

class Entry : public System::Object
{
    TAVIX_MANAGED_CLASS(Entry, System::Object)
    System::String* label;
    System::ArrayOf<int16_t>* codes;
};

class Subject : public System::Object
{
    TAVIX_MANAGED_CLASS(Subject, System::Object)
    int32_t number;
    bool flag;
    float ratio;
    System::String* name;
    TavixEngine::Vector3 position;
    TavixEngine::Color32 tint;
    TavixEngine::LayerMask mask;
    Pair pair;
    Entry* entry;
    System::ArrayOf<uint8_t>* bytes;
    List<System::String*>* names;
    System::ArrayOf<Pair>* pairs;
    List<Entry*>* entries;
    System::ArrayOf<TavixEngine::Vector2>* points;
    TavixEngine::RectOffset* offset;
    TavixEngine::AnimationCurve* curve;
};

TAVIX_MANAGED_CLASS_METADATA(Pair, "Assembly-Fuzz", "FuzzScripts", "Pair")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("first", &Pair::first);
    b.Field("second", &Pair::second);
}

TAVIX_MANAGED_CLASS_METADATA(Entry, "Assembly-Fuzz", "FuzzScripts", "Entry")
{
    b.Flags(kScriptingTypeSerializable);
    b.Field("label", &Entry::label);
    b.Field("codes", &Entry::codes);
}

TAVIX_MANAGED_CLASS_METADATA(Subject, "Assembly-Fuzz", "FuzzScripts", "Subject")
{
    using C = Subject;
    b.Field("number", &C::number);
    b.Field("flag", &C::flag);
    b.Field("ratio", &C::ratio);
    b.Field("name", &C::name);
    b.Field("position", &C::position);
    b.Field("tint", &C::tint);
    b.Field("mask", &C::mask);
    b.Field("pair", &C::pair);
    b.Field("entry", &C::entry);
    b.Field("bytes", &C::bytes);
    b.Field("names", &C::names);
    b.Field("pairs", &C::pairs);
    b.Field("entries", &C::entries);
    b.Field("points", &C::points);
    b.Field("offset", &C::offset);
    b.Field("curve", &C::curve);
}

namespace
{
// The script world and Subject's script cache, made on first use.
MonoScriptCache* SubjectCache()
{
    static MonoScriptCache* cache = []
    {
        BuildScriptWorld("Assembly-Fuzz.dll");
        RegisterBuiltinConversions();
        MonoScriptCache* made = MonoScriptCache::Create(Subject::GetScriptingClassStatic(), 0);
        MonoScriptCache::Retain(made);
        return made;
    }();
    return cache;
}

Subject* NewSubject()
{
    return static_cast<Subject*>(ScriptingObjectNew(Subject::GetScriptingClassStatic()));
}

template <class T>
int32_t LengthOf(System::ArrayOf<T>* array)
{
    return array != nullptr ? array->get_Length() : 0;
}

template <class T>
int32_t LengthOf(List<T>* list)
{
    return list != nullptr ? list->get_Count() : 0;
}

int32_t LengthOf(System::String* text)
{
    return text != nullptr ? text->get_Length() : 0;
}
}  // namespace
}  // namespace FuzzScripts

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace FuzzScripts;
    if (size < 3)
        return 0;
    MonoScriptCache* cache = SubjectCache();
    Subject* subject = NewSubject();
    const int64_t objectSize = ReadScriptFieldInput(data, size, subject, cache);
    if (objectSize < 0)
        return 0;
    const int32_t limit = int32_t(std::min<int64_t>(objectSize, INT32_MAX));
    bool bounded = LengthOf(subject->name) <= limit && LengthOf(subject->bytes) <= limit &&
                   LengthOf(subject->names) <= limit && LengthOf(subject->pairs) <= limit &&
                   LengthOf(subject->entries) <= limit && LengthOf(subject->points) <= limit;
    for (int32_t i = 0; bounded && i < LengthOf(subject->entries); ++i)
        if (Entry* entry = subject->entries->get_Item(i))
            bounded = LengthOf(entry->codes) <= limit && LengthOf(entry->label) <= limit;
    if (!bounded)
        __builtin_trap();
    return 0;
}

// A subject's tree and data as written, cut short, with a count far beyond
// its data, and with the tree in the other byte order.
FuzzSeeds MakeFuzzSeeds()
{
    using namespace FuzzScripts;
    MonoScriptCache* cache = SubjectCache();
    Subject* subject = NewSubject();
    subject->number = -3;
    subject->flag = true;
    subject->ratio = 0.5f;
    subject->name = System::String::New("subject");
    subject->position = TavixEngine::Vector3{1, 2, 3};
    subject->tint = TavixEngine::Color32{1, 2, 3, 4};
    subject->mask.m_Mask = 0x0102;
    subject->pair = Pair{7, 7.5f};
    subject->bytes = System::ArrayOf<uint8_t>::New(3);
    subject->names = New<List<System::String*>>();
    subject->names->Add(System::String::New("a"));
    subject->names->Add(nullptr);
    subject->pairs = System::ArrayOf<Pair>::New(2);
    subject->entries = New<List<Entry*>>();
    subject->entries->Add(nullptr);
    subject->points = System::ArrayOf<TavixEngine::Vector2>::New(1);

    TypeTree tree;
    std::vector<uint8_t> bytes = WriteScriptFieldData(subject, cache, tree);

    auto seed = [&](const char* name, bool swap, const std::vector<uint8_t>& objectData) {
        return FuzzSeed{name, ScriptFieldInput(uint8_t(swap ? 0x80 : 0), tree, objectData)};
    };
    FuzzSeeds seeds;
    seeds.push_back(seed("subject", false, bytes));
    seeds.push_back(seed("tree-swapped", true, bytes));
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    seeds.push_back(seed("cut", false, cut));
    // The byte array's count (after number, flag, ratio, name, position, tint,
    // mask, pair and the entry's label and codes) made huge.
    std::vector<uint8_t> huge = bytes;
    const size_t countAt = 4 + 4 + 4 + (4 + 8) + 12 + 4 + 4 + 8 + 4 + 4;
    std::memset(huge.data() + countAt, 0xFF, 4);
    seeds.push_back(seed("huge-count", false, huge));
    return seeds;
}
