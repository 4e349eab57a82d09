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
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace FuzzScripts
{
// Declares a script class with many kinds of field, fills a new object of it from each input and
// traps when a checked length exceeds the size of the object's data. The member lists feed both
// the class bodies and their registrations, from which the script cache is made once and then
// shared by the runs and the seed maker. The cache has to be fetched before an object is created,
// since fetching it builds the script world. The seeds go the other way: a filled object is
// written to a tree and data, and variants are made from those bytes.
template <typename T>
using List = System::Collections::Generic::List<T>;

// Expanded twice, in the struct and in its registration, so a field added here reaches both. The
// two fields take 4 bytes each in the stored data, the 8 that the seed maker's offset counts for a
// pair.
#define PAIR_MEMBERS(X)                                                                            \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, first, kScriptingFieldPublic)                                                \
    X(Field, float, second, kScriptingFieldPublic)

struct Pair
{
    TAVIX_MANAGED_STRUCT(Pair)
    TAVIX_MANAGED_MEMBERS(PAIR_MEMBERS)
};

// Both members are references and can be null, which is why the checks go through LengthOf.
#define ENTRY_MEMBERS(X)                                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, label, kScriptingFieldPublic)                                        \
    X(Field, System::ArrayOf<int16_t>*, codes, kScriptingFieldPublic)

class Entry : public System::Object
{
    TAVIX_MANAGED_CLASS(Entry, System::Object)
    TAVIX_MANAGED_MEMBERS(ENTRY_MEMBERS)
};

// The order matters: the seed maker finds the count of bytes by adding up the stored sizes of the
// fields before it, so a field added, moved or resized ahead of bytes changes that offset.
#define SUBJECT_MEMBERS(X)                                                                         \
    X(Field, int32_t, number, kScriptingFieldPublic)                                               \
    X(Field, bool, flag, kScriptingFieldPublic)                                                    \
    X(Field, float, ratio, kScriptingFieldPublic)                                                  \
    X(Field, System::String*, name, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Vector3, position, kScriptingFieldPublic)                                \
    X(Field, TavixEngine::Color32, tint, kScriptingFieldPublic)                                    \
    X(Field, TavixEngine::LayerMask, mask, kScriptingFieldPublic)                                  \
    X(Field, Pair, pair, kScriptingFieldPublic)                                                    \
    X(Field, Entry*, entry, kScriptingFieldPublic)                                                 \
    X(Field, System::ArrayOf<uint8_t>*, bytes, kScriptingFieldPublic)                              \
    X(Field, List<System::String*>*, names, kScriptingFieldPublic)                                 \
    X(Field, System::ArrayOf<Pair>*, pairs, kScriptingFieldPublic)                                 \
    X(Field, List<Entry*>*, entries, kScriptingFieldPublic)                                        \
    X(Field, System::ArrayOf<TavixEngine::Vector2>*, points, kScriptingFieldPublic)                \
    X(Field, TavixEngine::RectOffset*, offset, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::AnimationCurve*, curve, kScriptingFieldPublic)

class Subject : public System::Object
{
    TAVIX_MANAGED_CLASS(Subject, System::Object)
    TAVIX_MANAGED_MEMBERS(SUBJECT_MEMBERS)
};

// The registrations name the assembly that SubjectCache passes, with .dll added, when it builds
// the script world.
TAVIX_MANAGED_CLASS_REGISTRATION(Pair, "Assembly-Fuzz", "FuzzScripts", "Pair", PAIR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Entry, "Assembly-Fuzz", "FuzzScripts", "Entry", ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Subject, "Assembly-Fuzz", "FuzzScripts", "Subject",
                                 SUBJECT_MEMBERS);

namespace
{
// The script world and Subject's script cache, made on first use.
MonoScriptCache* SubjectCache()
{
    static MonoScriptCache* cache = []
    {
        // The world comes first because the cache is made from Subject's scripting class.
        BuildScriptWorld("Assembly-Fuzz.dll");
        RegisterBuiltinConversions();
        MonoScriptCache* made = MonoScriptCache::Create(Subject::GetScriptingClassStatic(), 0);
        // Keeps a reference for the static pointer; nothing here releases it, so the cache stays
        // for the whole process.
        MonoScriptCache::Retain(made);
        return made;
    }();
    return cache;
}

// Does not build the script world itself, so callers run SubjectCache first.
Subject* NewSubject()
{
    return static_cast<Subject*>(ScriptingObjectNew(Subject::GetScriptingClassStatic()));
}

// The overloads let one check serve arrays, lists and strings. A null reference counts as length
// 0, so a field that was left unset passes.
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
    // Returns before the world is built when the head byte and tree length are not all there.
    if (size < 3)
        return 0;
    MonoScriptCache* cache = SubjectCache();
    Subject* subject = NewSubject();
    const int64_t objectSize = ReadScriptFieldInput(data, size, subject, cache);
    if (objectSize < 0)
        return 0;
    // Lengths are int32_t, so the size is capped to compare in the same type. An input of 100
    // bytes with a 40-byte tree has 100 - 3 - 40 = 57 bytes of data, and a list of 58 elements
    // would trap.
    const int32_t limit = int32_t(std::min<int64_t>(objectSize, INT32_MAX));
    bool bounded = LengthOf(subject->name) <= limit && LengthOf(subject->bytes) <= limit &&
                   LengthOf(subject->names) <= limit && LengthOf(subject->pairs) <= limit &&
                   LengthOf(subject->entries) <= limit && LengthOf(subject->points) <= limit;
    // Stops at the first entry that breaks the limit; otherwise a later good entry would set
    // bounded back to true. Null entries are skipped, and a null list ends the loop at once.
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
    // The two low bytes differ, so a read in the wrong byte order gives another mask.
    subject->mask.m_Mask = 0x0102;
    subject->pair = Pair{7, 7.5f};
    subject->bytes = System::ArrayOf<uint8_t>::New(3);
    subject->names = New<List<System::String*>>();
    subject->names->Add(System::String::New("a"));
    // Null elements, here and in entries, take the writer through its null case.
    subject->names->Add(nullptr);
    subject->pairs = System::ArrayOf<Pair>::New(2);
    subject->entries = New<List<Entry*>>();
    subject->entries->Add(nullptr);
    subject->points = System::ArrayOf<TavixEngine::Vector2>::New(1);

    TypeTree tree;
    // Fills tree as well as returning the data. The seed lambda holds tree by reference, so this
    // has to run before its first call.
    std::vector<uint8_t> bytes = WriteScriptFieldData(subject, cache, tree);

    auto seed = [&](const char* name, bool swap, const std::vector<uint8_t>& objectData) {
        return FuzzSeed{name, ScriptFieldInput(uint8_t(swap ? 0x80 : 0), tree, objectData)};
    };
    FuzzSeeds seeds;
    seeds.push_back(seed("subject", false, bytes));
    // Only the tree is written swapped; the data keeps its bytes, while the reader swaps both. On
    // a little-endian machine the name's count of 7 is then read as 0x07000000, far more than the
    // data holds.
    seeds.push_back(seed("tree-swapped", true, bytes));
    // Half of the data under the whole tree, so the tree describes more than there is to read.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    seeds.push_back(seed("cut", false, cut));
    // The byte array's count (after number, flag, ratio, name, position, tint,
    // mask, pair and the entry's label and codes) made huge.
    std::vector<uint8_t> huge = bytes;
    // Flag is padded to 4 bytes, and the 7 letters of "subject" to 8 after their count. The null
    // entry still takes two empty counts. The sum is 60, so bytes 60 to 63 are overwritten;
    // another name length would move them.
    const size_t countAt = 4 + 4 + 4 + (4 + 8) + 12 + 4 + 4 + 8 + 4 + 4;
    std::memset(huge.data() + countAt, 0xFF, 4);
    seeds.push_back(seed("huge-count", false, huge));
    return seeds;
}
