// Type trees of script fields, reading script fields by a stored tree that
// differs from the class, and the reference remap of script fields.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/ScriptFields/ScriptBuiltinValues.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestClasses.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/Tests/BitFieldVersionCases.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Testing/LogCapture.h"

namespace FieldTests
{
// The list is expanded twice, in the class body and in the registration, so the declared fields
// and the registered ones cannot drift apart. Its order is also the order of the rows in
// GeneratedTreeOfTheClassIsTheTable, so a field added in the middle shifts the index of every row
// after it.
#define TREE_SUBJECT_MEMBERS(X)                                                                    \
    X(Field, bool, flag, kScriptingFieldPublic)                                                    \
    X(Field, char16_t, letter, kScriptingFieldPublic)                                              \
    X(Field, int8_t, tiny, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, number, kScriptingFieldPublic)                                               \
    X(Field, SmallEnum, small, kScriptingFieldPublic)                                              \
    X(Field, IntEnum, medium, kScriptingFieldPublic)                                               \
    X(Field, System::String*, text, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Vector2, v2, kScriptingFieldPublic)                                      \
    X(Field, TavixEngine::Rect, rect, kScriptingFieldPublic)                                       \
    X(Field, TavixEngine::Color, color, kScriptingFieldPublic)                                     \
    X(Field, TavixEngine::Color32, color32, kScriptingFieldPublic)                                 \
    X(Field, TavixEngine::LayerMask, mask, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::TextAsset*, asset, kScriptingFieldPublic)                                \
    X(Field, Point, point, kScriptingFieldPublic)                                                  \
    X(Field, Inner*, inner, kScriptingFieldPublic)                                                 \
    X(Field, Array<bool>*, flags, kScriptingFieldPublic)                                           \
    X(Field, List<int16_t>*, shorts, kScriptingFieldPublic)                                        \
    X(Field, Array<int32_t>*, ints, kScriptingFieldPublic)                                         \
    X(Field, Array<System::String*>*, texts, kScriptingFieldPublic)                                \
    X(Field, Array<TavixEngine::TextAsset*>*, assets, kScriptingFieldPublic)                       \
    X(Field, Array<Point>*, points, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::RectOffset*, offset, kScriptingFieldPublic)

// A script with one field of most kinds, for its generated tree.
class TreeSubject : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(TreeSubject, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(TREE_SUBJECT_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(TreeSubject, "Assembly-Game", "FieldTests", "TreeSubject",
                                 TREE_SUBJECT_MEMBERS);

// This is the reading side of the layout tests. The Stored classes below reuse these names with
// fields missing, added, reordered, renamed or retyped, and a field is matched by name, so
// renaming one here changes what each of those tests means.
#define CURRENT_MEMBERS(X)                                                                         \
    X(Field, int32_t, number, kScriptingFieldPublic)                                               \
    X(Field, float, ratio, kScriptingFieldPublic)                                                  \
    X(Field, System::String*, label, kScriptingFieldPublic)                                        \
    X(Field, Array<int32_t>*, values, kScriptingFieldPublic)                                       \
    X(Field, Point, point, kScriptingFieldPublic)                                                  \
    X(Field, Inner*, inner, kScriptingFieldPublic)

// The class as it is now, and layouts it was stored with before.
class Current : public System::Object
{
    TAVIX_MANAGED_CLASS(Current, System::Object)
    TAVIX_MANAGED_MEMBERS(CURRENT_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(Current, "Assembly-Game", "FieldTests", "Current",
                                 CURRENT_MEMBERS);

// Lacks ratio, values, point and inner, so reading it into Current shows what happens to fields
// that have no stored counterpart.
#define STORED_FEW_MEMBERS(X)                                                                      \
    X(Field, int32_t, number, kScriptingFieldPublic)                                               \
    X(Field, System::String*, label, kScriptingFieldPublic)

class StoredFew : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredFew, System::Object)
    TAVIX_MANAGED_MEMBERS(STORED_FEW_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(StoredFew, "Assembly-Game", "FieldTests", "StoredFew",
                                 STORED_FEW_MEMBERS);

// The extra fields sit between the shared ones rather than at the end. A reader that failed to
// step over gone, dropped or droppedList would take their bytes for the field that follows. The
// string and the list have no fixed size, so stepping over them depends on the stored counts.
#define STORED_EXTRA_MEMBERS(X)                                                                    \
    X(Field, int32_t, number, kScriptingFieldPublic)                                               \
    X(Field, int32_t, gone, kScriptingFieldPublic)                                                 \
    X(Field, float, ratio, kScriptingFieldPublic)                                                  \
    X(Field, System::String*, dropped, kScriptingFieldPublic)                                      \
    X(Field, System::String*, label, kScriptingFieldPublic)                                        \
    X(Field, Array<int32_t>*, values, kScriptingFieldPublic)                                       \
    X(Field, Array<System::String*>*, droppedList, kScriptingFieldPublic)                          \
    X(Field, Point, point, kScriptingFieldPublic)                                                  \
    X(Field, Inner*, inner, kScriptingFieldPublic)

class StoredExtra : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredExtra, System::Object)
    TAVIX_MANAGED_MEMBERS(STORED_EXTRA_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(StoredExtra, "Assembly-Game", "FieldTests", "StoredExtra",
                                 STORED_EXTRA_MEMBERS);

// The same names and types as in Current, in exactly the reverse order, so a reader that went by
// position would get every field wrong.
#define STORED_MOVED_MEMBERS(X)                                                                    \
    X(Field, Inner*, inner, kScriptingFieldPublic)                                                 \
    X(Field, Point, point, kScriptingFieldPublic)                                                  \
    X(Field, Array<int32_t>*, values, kScriptingFieldPublic)                                       \
    X(Field, System::String*, label, kScriptingFieldPublic)                                        \
    X(Field, float, ratio, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, number, kScriptingFieldPublic)

class StoredMoved : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredMoved, System::Object)
    TAVIX_MANAGED_MEMBERS(STORED_MOVED_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(StoredMoved, "Assembly-Game", "FieldTests", "StoredMoved",
                                 STORED_MOVED_MEMBERS);

// Here count takes the place and type of number but not its name, while ratio matches in both. A
// match by position or type alone would wrongly fill number.
#define STORED_RENAMED_MEMBERS(X)                                                                  \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, float, ratio, kScriptingFieldPublic)

class StoredRenamed : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredRenamed, System::Object)
    TAVIX_MANAGED_MEMBERS(STORED_RENAMED_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(StoredRenamed, "Assembly-Game", "FieldTests", "StoredRenamed",
                                 STORED_RENAMED_MEMBERS);

// Each retyped field has a type that can be converted to the one in Current: uint8_t to int32_t,
// int32_t to float, and int16_t elements to int32_t elements. The label keeps its type as a
// control.
#define STORED_CONVERTED_MEMBERS(X)                                                                \
    X(Field, uint8_t, number, kScriptingFieldPublic)                                               \
    X(Field, int32_t, ratio, kScriptingFieldPublic)                                                \
    X(Field, System::String*, label, kScriptingFieldPublic)                                        \
    X(Field, Array<int16_t>*, values, kScriptingFieldPublic)

class StoredConverted : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredConverted, System::Object)
    TAVIX_MANAGED_MEMBERS(STORED_CONVERTED_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(StoredConverted, "Assembly-Game", "FieldTests", "StoredConverted",
                                 STORED_CONVERTED_MEMBERS);

// Every name exists in Current but with another type. One of the pairs, double to float, still
// converts; the others show what is left in the target when no conversion applies.
#define STORED_UNCONVERTIBLE_MEMBERS(X)                                                            \
    X(Field, int64_t, number, kScriptingFieldPublic)                                               \
    X(Field, double, ratio, kScriptingFieldPublic)                                                 \
    X(Field, int32_t, label, kScriptingFieldPublic)                                                \
    X(Field, Array<double>*, values, kScriptingFieldPublic)                                        \
    X(Field, TavixEngine::Vector2, point, kScriptingFieldPublic)

class StoredUnconvertible : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredUnconvertible, System::Object)
    TAVIX_MANAGED_MEMBERS(STORED_UNCONVERTIBLE_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(StoredUnconvertible, "Assembly-Game", "FieldTests",
                                 "StoredUnconvertible", STORED_UNCONVERTIBLE_MEMBERS);

// The plain field comes first so that ReadMask can check that the data ahead of the mask is still
// read correctly, whatever is done to the mask's own node.
#define MASKED_MEMBERS(X)                                                                          \
    X(Field, int32_t, before, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::LayerMask, mask, kScriptingFieldPublic)

// A layer mask after another field, and the same name stored as a number.
class Masked : public System::Object
{
    TAVIX_MANAGED_CLASS(Masked, System::Object)
    TAVIX_MANAGED_MEMBERS(MASKED_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(Masked, "Assembly-Game", "FieldTests", "Masked", MASKED_MEMBERS);

// Matches Masked in names and order, but mask is a plain int here, so its tree node has no m_Bits
// child and is not a BitField.
#define MASK_STORED_AS_INT_MEMBERS(X)                                                              \
    X(Field, int32_t, before, kScriptingFieldPublic)                                               \
    X(Field, int32_t, mask, kScriptingFieldPublic)

class MaskStoredAsInt : public System::Object
{
    TAVIX_MANAGED_CLASS(MaskStoredAsInt, System::Object)
    TAVIX_MANAGED_MEMBERS(MASK_STORED_AS_INT_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(MaskStoredAsInt, "Assembly-Game", "FieldTests", "MaskStoredAsInt",
                                 MASK_STORED_AS_INT_MEMBERS);

// RemapSubject holds this class both as a direct field and as a list element, so it carries the
// serializable flag. The number beside the reference is there to show that it gets no remap
// command.
#define LINKED_MEMBERS(X)                                                                          \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, int32_t, number, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::TextAsset*, asset, kScriptingFieldPublic)

// References in every place a script keeps them.
class Linked : public System::Object
{
    TAVIX_MANAGED_CLASS(Linked, System::Object)
    TAVIX_MANAGED_MEMBERS(LINKED_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(Linked, "Assembly-Game", "FieldTests", "Linked", LINKED_MEMBERS);

// The order here is the order in which the remap visits references, and both the expected ID
// sequence and the expected command names below rely on it. The fields number and text hold no
// references and must stay out of both.
#define REMAP_SUBJECT_MEMBERS(X)                                                                   \
    X(Field, int32_t, number, kScriptingFieldPublic)                                               \
    X(Field, TavixEngine::TextAsset*, first, kScriptingFieldPublic)                                \
    X(Field, Array<TavixEngine::TextAsset*>*, assets, kScriptingFieldPublic)                       \
    X(Field, Linked*, linked, kScriptingFieldPublic)                                               \
    X(Field, List<Linked*>*, links, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::GUIStyle*, style, kScriptingFieldPublic)                                 \
    X(Field, Array<TavixEngine::TextAsset*>*, empty, kScriptingFieldPublic)                        \
    X(Field, System::String*, text, kScriptingFieldPublic)

class RemapSubject : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(RemapSubject, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(REMAP_SUBJECT_MEMBERS)
};
TAVIX_MANAGED_CLASS_REGISTRATION(RemapSubject, "Assembly-Game", "FieldTests", "RemapSubject",
                                 REMAP_SUBJECT_MEMBERS);

namespace
{
using namespace TavixEngine;

System::String* Str(const char* text)
{
    return System::String::New(text);
}

// Callers name T explicitly because it often cannot be deduced as wanted: a list mixing wrappers
// and nullptr has no single type, and {1, -2, 3} would give int where int16_t is needed. An empty
// list gives an array of length zero, not null.
template <class T>
Array<T>* ArrayOf(std::initializer_list<T> values)
{
    Array<T>* array = Array<T>::New(int32_t(values.size()));
    int32_t i = 0;
    for (const T& value : values)
        array->Data()[i++] = value;
    return array;
}

Inner* MakeInner(int32_t value, const char* label)
{
    Inner* inner = New<Inner>();
    inner->value = value;
    inner->label = Str(label);
    return inner;
}

// --- Generated trees ---

TEST(ScriptFieldTypeTree, GeneratedTreeOfTheClassIsTheTable)
{
    HeldCache cache(TreeSubject::GetScriptingClassStatic());
    TypeTree tree;
    // None of the script's fields are set here, yet the table expects nodes for the members of
    // Inner and for the elements of every array, so the shape must come from the field types and
    // not from the values. Indexes count depth first: v2 is 11, its x and y are 12 and 13, and
    // rect follows at 14. A byte size of -1 marks a node whose size varies; otherwise a parent has
    // the sum of its children, as 4 + 8 = 12 for the asset reference.
    GenerateFieldTree(NewScript<TreeSubject>(), cache.cache, tree);
    // level, type, name, byte size, index, flags, version, array mark.
    const std::vector<Row> expected = {
        {0, "MonoBehaviour", "Base", -1, 0, 0x8000},
        {1, "UInt8", "flag", 1, 1, 0x4900},
        {1, "UInt16", "letter", 2, 2, 0x2004800},
        {1, "SInt8", "tiny", 1, 3, 0x4800},
        {1, "int", "number", 4, 4, 0x800},
        {1, "UInt8", "small", 1, 5, 0x4800},
        {1, "int", "medium", 4, 6, 0x800},
        {1, "string", "text", -1, 7, 0x8800},
        {2, "Array", "Array", -1, 8, 0x4801, 1, 1},
        {3, "int", "size", 4, 9, 0x801},
        {3, "char", "data", 1, 10, 0x801},
        {1, "Vector2f", "v2", 8, 11, 0x200800},
        {2, "float", "x", 4, 12, 0x200800},
        {2, "float", "y", 4, 13, 0x200800},
        {1, "Rectf", "rect", 16, 14, 0x800, 2},
        {2, "float", "x", 4, 15, 0x800},
        {2, "float", "y", 4, 16, 0x800},
        {2, "float", "width", 4, 17, 0x800},
        {2, "float", "height", 4, 18, 0x800},
        {1, "ColorRGBA", "color", 16, 19, 0x200800},
        {2, "float", "r", 4, 20, 0x200800},
        {2, "float", "g", 4, 21, 0x200800},
        {2, "float", "b", 4, 22, 0x200800},
        {2, "float", "a", 4, 23, 0x200800},
        {1, "ColorRGBA", "color32", 4, 24, 0x800, 2},
        {2, "unsigned int", "rgba", 4, 25, 0x801},
        {1, "BitField", "mask", 4, 26, 0x800, 2},
        {2, "unsigned int", "m_Bits", 4, 27, 0x400801},
        {1, "PPtr<$TextAsset>", "asset", 12, 28, 0x800},
        {2, "int", "m_FileID", 4, 29, 0x801},
        {2, "SInt64", "m_PathID", 8, 30, 0x801},
        {1, "Point", "point", 8, 31, 0x800},
        {2, "int", "x", 4, 32, 0x800},
        {2, "float", "y", 4, 33, 0x800},
        {1, "Inner", "inner", -1, 34, 0x8800},
        {2, "int", "value", 4, 35, 0x800},
        {2, "string", "label", -1, 36, 0x8800},
        {3, "Array", "Array", -1, 37, 0x4801, 1, 1},
        {4, "int", "size", 4, 38, 0x801},
        {4, "char", "data", 1, 39, 0x801},
        // bool[]: aligned after "Array" and after the field.
        {1, "vector", "flags", -1, 40, 0xC900},
        {2, "Array", "Array", -1, 41, 0x4900, 1, 1},
        {3, "int", "size", 4, 42, 0x900},
        {3, "UInt8", "data", 1, 43, 0x900},
        // List<short>: as an array, aligned after the field.
        {1, "vector", "shorts", -1, 44, 0x4800},
        {2, "Array", "Array", -1, 45, 0x800, 1, 1},
        {3, "int", "size", 4, 46, 0x800},
        {3, "SInt16", "data", 2, 47, 0x800},
        {1, "vector", "ints", -1, 48, 0x800},
        {2, "Array", "Array", -1, 49, 0x800, 1, 1},
        {3, "int", "size", 4, 50, 0x800},
        {3, "int", "data", 4, 51, 0x800},
        {1, "vector", "texts", -1, 52, 0x8800},
        {2, "Array", "Array", -1, 53, 0x8800, 1, 1},
        {3, "int", "size", 4, 54, 0x800},
        {3, "string", "data", -1, 55, 0x8800},
        {4, "Array", "Array", -1, 56, 0x4801, 1, 1},
        {5, "int", "size", 4, 57, 0x801},
        {5, "char", "data", 1, 58, 0x801},
        {1, "vector", "assets", -1, 59, 0x800},
        {2, "Array", "Array", -1, 60, 0x800, 1, 1},
        {3, "int", "size", 4, 61, 0x800},
        {3, "PPtr<$TextAsset>", "data", 12, 62, 0x800},
        {4, "int", "m_FileID", 4, 63, 0x801},
        {4, "SInt64", "m_PathID", 8, 64, 0x801},
        // Arrays of serializable classes and structs: the class name, and its
        // fields under "data" "Generic Mono".
        {1, "Point", "points", -1, 65, 0x800},
        {2, "Array", "Array", -1, 66, 0x800, 1, 1},
        {3, "int", "size", 4, 67, 0x800},
        {3, "Generic Mono", "data", 8, 68, 0x800},
        {4, "int", "x", 4, 69, 0x800},
        {4, "float", "y", 4, 70, 0x800},
        {1, "RectOffset", "offset", 16, 71, 0x800},
        {2, "int", "m_Left", 4, 72, 0x800},
        {2, "int", "m_Right", 4, 73, 0x800},
        {2, "int", "m_Top", 4, 74, 0x800},
        {2, "int", "m_Bottom", 4, 75, 0x800},
    };
    // The comparison covers length, order and every column, so one missing node fails this line
    // and also shifts the index of all rows after it.
    EXPECT_EQ(Rows(tree), expected);
}

// --- Reading by a stored tree that differs from the class ---

struct Expected
{
    int32_t number;
    float ratio;
    std::string label;
    // Stays empty both for a null array and for one of length zero, so a test that needs to tell
    // these apart cannot do it through this field.
    std::vector<int32_t> values;
    // The y of the point is not carried over, so no test that uses this struct checks it.
    int32_t pointX;
    // Zero stands for a null inner object. The preset is -7 and the stored value is 8, so a lost
    // object cannot be mistaken for a kept or a read one.
    int32_t innerValue;
};

// Writes the stored object's fields and its tree, then reads them into a
// Current that held the preset values.
Expected ReadIntoCurrent(System::Object* stored)
{
    // The tree and the bytes are both made from the stored object's own class and cache, so they
    // agree with each other. The mismatch under test arises only when they are read into Current.
    HeldCache storedCache(ScriptingObjectGetClass(stored));
    TypeTree tree;
    GenerateFieldTree(stored, storedCache.cache, tree);
    Bytes bytes = WriteFields(stored, storedCache.cache);

    // The target needs a cache of its own class; the stored one describes a different set of
    // fields.
    HeldCache cache(Current::GetScriptingClassStatic());
    Current* current = New<Current>();
    // The presets differ from everything the tests store, so each result shows whether a field was
    // read or left alone. For example, a number of 5 was read, while -1 means that nothing was
    // written to it.
    current->number = -1;
    current->ratio = -1.5f;
    current->label = Str("preset");
    current->values = ArrayOf<int32_t>({9});
    current->point = Point{-1, -1};
    current->inner = MakeInner(-7, "kept");
    FieldsRead read = ReadFieldsMatched(tree, bytes, current, cache.cache);
    // Altered layouts must not push the reader past the end of the bytes, even where a field is
    // skipped or cannot be converted. This is checked here for every case that uses the helper.
    EXPECT_FALSE(read.outOfBounds);
    Expected result{current->number,      current->ratio,
                    Text(current->label), {},
                    current->point.x,     current->inner != nullptr ? current->inner->value : 0};
    // The null test is part of the loop condition, so it runs before the length is asked for, and
    // a null array simply gives no values.
    for (int32_t i = 0; current->values != nullptr && i < current->values->get_Length(); ++i)
        result.values.push_back(current->values->Data()[i]);
    return result;
}

class MatchedScriptFields : public ::testing::Test
{
protected:
    // The conversions are shared state outside the fixture, so they are registered only when they
    // are not there yet. The int to float converter is the probe for the whole set.
    void SetUp() override
    {
        m_Registered = FindTypeConverter("int", "float") == nullptr;
        if (m_Registered)
            RegisterBuiltinConversions();
    }
    // Clears the conversions only if SetUp added them, so a set that was registered before the
    // test stays in place for whatever runs next.
    void TearDown() override
    {
        if (m_Registered)
            ClearBuiltinConversions();
    }
    // Carries the decision from SetUp to TearDown; the lookup cannot be repeated there, because by
    // then the converter is found in either case.
    bool m_Registered = false;
};

// Each block stores one of the layouts above, reads it through ReadIntoCurrent and compares the
// outcome with the presets set there. The scoped trace names the block in a failure message, which
// matters because the helper's own checks are shared by all of them.
TEST_F(MatchedScriptFields, AlteredLayoutsGiveTheStoredFieldsAndKeepTheRest)
{
    {
        SCOPED_TRACE("fields added since: they keep their values");
        StoredFew* s = New<StoredFew>();
        s->number = 5;
        s->label = Str("new");
        Expected e = ReadIntoCurrent(s);
        EXPECT_EQ(e.number, 5);
        EXPECT_EQ(e.label, "new");
        // From here on the block expects the presets: a field without a stored node is neither
        // zeroed nor set to null.
        EXPECT_EQ(e.ratio, -1.5f);
        EXPECT_EQ(e.values, std::vector<int32_t>{9});
        EXPECT_EQ(e.pointX, -1);
        EXPECT_EQ(e.innerValue, -7);
    }
    {
        SCOPED_TRACE("fields removed since, and fields moved: skipped, found by name");
        StoredExtra* extra = New<StoredExtra>();
        extra->number = 5;
        extra->gone = 99;
        extra->ratio = 2.5f;
        extra->dropped = Str("dropped");
        extra->label = Str("new");
        extra->values = ArrayOf<int32_t>({1, 2, 3});
        extra->droppedList = ArrayOf<System::String*>({Str("a"), Str("b")});
        extra->point = Point{4, 4.5f};
        extra->inner = MakeInner(8, "in");
        StoredMoved* moved = New<StoredMoved>();
        moved->number = 5;
        moved->ratio = 2.5f;
        moved->label = Str("new");
        moved->values = ArrayOf<int32_t>({1, 2, 3});
        moved->point = Point{4, 4.5f};
        moved->inner = MakeInner(8, "in");
        // Both layouts carry the same values for the shared fields, so one set of expectations
        // serves for the removed and for the reordered fields.
        for (System::Object* stored :
             {static_cast<System::Object*>(extra), static_cast<System::Object*>(moved)})
        {
            Expected e = ReadIntoCurrent(stored);
            EXPECT_EQ(e.number, 5);
            EXPECT_EQ(e.ratio, 2.5f);
            EXPECT_EQ(e.label, "new");
            EXPECT_EQ(e.values, (std::vector<int32_t>{1, 2, 3}));
            EXPECT_EQ(e.pointX, 4);
            EXPECT_EQ(e.innerValue, 8);
        }
    }
    {
        SCOPED_TRACE("a field renamed without a former name keeps its value");
        StoredRenamed* s = New<StoredRenamed>();
        s->count = 5;
        s->ratio = 2.5f;
        Expected e = ReadIntoCurrent(s);
        // The stored count of 5 has no field to go to and number finds no stored node, so the
        // preset stays. The ratio stored after it is still read as 2.5, which shows that the
        // unmatched bytes were stepped over.
        EXPECT_EQ(e.number, -1);
        EXPECT_EQ(e.ratio, 2.5f);
    }
    {
        SCOPED_TRACE("converted: byte to int, int to float, short elements to int");
        StoredConverted* s = New<StoredConverted>();
        // A value above 127 tells an unsigned read from a signed one: taken as a signed byte, 200
        // would arrive as -56.
        s->number = 200;
        s->ratio = 3;
        s->label = Str("new");
        // The negative element checks that the sign survives the widening: -2 read as an unsigned
        // 16-bit value would arrive as 65534.
        s->values = ArrayOf<int16_t>({1, -2, 3});
        Expected e = ReadIntoCurrent(s);
        EXPECT_EQ(e.number, 200);
        EXPECT_EQ(e.ratio, 3.0f);
        EXPECT_EQ(e.values, (std::vector<int32_t>{1, -2, 3}));
    }
    {
        SCOPED_TRACE("no converter: numbers keep their values, the string and elements are read "
                     "as found");
        StoredUnconvertible* s = New<StoredUnconvertible>();
        s->number = 5;
        s->ratio = 2.5;
        s->label = 3;
        // Two elements against the single preset one: the result {0, 0} shows that the target
        // array took the stored length although no element could be converted, and that the old 9
        // is gone.
        s->values = ArrayOf<double>({1.5, 2.5});
        s->point = Vector2{4, 5};  // another type under the name: its parts are matched by name
        Expected e = ReadIntoCurrent(s);
        EXPECT_EQ(e.number, -1);                            // SInt64 to int: none
        EXPECT_EQ(e.ratio, 2.5f);                           // double to float
        EXPECT_EQ(e.label, "");                             // stored, unreadable: the empty string
        EXPECT_EQ(e.values, (std::vector<int32_t>{0, 0}));  // the stored count, elements skipped
        EXPECT_EQ(e.pointX, -1);  // the stored "x" is a float: no converter to int
    }
}

// The mask read into a Masked that held 0x7, from the stored object's bytes
// and its tree, after edit changes the tree.
uint32_t ReadMask(System::Object* stored, const std::function<void(TypeTree&)>& edit)
{
    HeldCache storedCache(ScriptingObjectGetClass(stored));
    TypeTree tree;
    GenerateFieldTree(stored, storedCache.cache, tree);
    // The edit touches the tree alone. The bytes are still written from the object in its present
    // layout, so a test can claim an older version or leave out a node while the data stays the
    // same.
    edit(tree);
    const Bytes bytes = WriteFields(stored, storedCache.cache);
    HeldCache cache(Masked::GetScriptingClassStatic());
    Masked* read = New<Masked>();
    // This preset must differ from what a test stores if it wants to tell a kept mask from a read
    // one; 0x20 below shares no bit with it.
    read->mask.m_Mask = 0x7;
    EXPECT_FALSE(ReadFieldsMatched(tree, bytes, read, cache.cache).outOfBounds);
    // Every caller has to store 3 in before. The check shows that an edited mask node does not
    // disturb the field ahead of it.
    EXPECT_EQ(read->before, 3);
    // Returned unsigned so that a mask with its top bit set compares as a bit pattern and not as a
    // negative number.
    return uint32_t(read->mask.m_Mask);
}

// The stored bits are the same kind of data in every case; only the version written into the
// mask's node tells the reader how to take them. The expected result comes from the case table,
// next to the version and the stored value.
TEST_F(MatchedScriptFields, LayerMasksOfTheOldestBitFieldVersionAreWidened)
{
    for (const BitFieldVersionCase& c : kBitFieldVersionCases)
    {
        Masked* stored = New<Masked>();
        stored->before = 3;
        stored->mask.m_Mask = int32_t(c.stored);
        // The lambda refers to the loop's current case, which is sound because ReadMask calls it
        // before the iteration ends.
        auto version = [&](TypeTree& tree)
        { tree.GetNode(NodeIndexAt(tree, "mask")).version = c.version; };
        EXPECT_EQ(ReadMask(stored, version), c.read) << c.version << " " << c.stored;
    }
}

TEST_F(MatchedScriptFields, ALayerMaskStoredWithoutItsBitsOrAsANumberKeepsItsValue)
{
    Masked* masked = New<Masked>();
    masked->before = 3;
    masked->mask.m_Mask = 0x20;
    // The order matters: the tree is replaced first, and the lookup then finds the node in the new
    // tree, the one that ReadMask goes on to use. A version set on the old tree would depend on
    // the copy carrying it over.
    auto oldestWithoutBits = [](TypeTree& tree)
    {
        tree = TreeWithout(tree, {"m_Bits"});
        tree.GetNode(NodeIndexAt(tree, "mask")).version = 1;
    };
    EXPECT_EQ(ReadMask(masked, oldestWithoutBits), 0x7u);
    MaskStoredAsInt* number = New<MaskStoredAsInt>();
    number->before = 3;
    number->mask = 0x20;
    // The tree needs no edit here, since the class itself already stores the name as an int. The
    // 0x20 is not taken over, so the mask keeps 0x7.
    EXPECT_EQ(ReadMask(number, [](TypeTree&) {}), 0x7u);
}

// --- Reference remap ---

// Records what it is shown and answers from its table.
class RecordingRemap : public GenerateIDFunctor
{
public:
    // The ID is recorded before the lookup, so null references (ID 0) and IDs without an entry are
    // logged as well. An ID that is not in the table is returned unchanged, so a test lists only
    // the ones it wants replaced.
    int RemapID(int instanceID, uint32_t metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        auto found = table.find(instanceID);
        return found != table.end() ? found->second : instanceID;
    }
    std::map<int, int> table;
    // Keeps repeated IDs and the order of the calls, which is what the command order test
    // compares.
    std::vector<std::pair<int, uint32_t>> seen;
};

class RemappedScriptFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loop variable is a reference to the pointer; a plain copy would leave the array null
        // and lose the created objects.
        for (::TextAsset*& asset : m_Assets)
            asset = static_cast<::TextAsset*>(CreateObjectFromClassID(
                ClassID(TextAsset), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // A test may destroy one of the assets itself, provided it sets the slot to null; otherwise
    // the object would be destroyed a second time here.
    void TearDown() override
    {
        for (::TextAsset* asset : m_Assets)
            if (asset != nullptr)
                DestroySingleObject(asset);
    }
    // The tests compare wrappers by pointer, so they depend on getting the same wrapper each time
    // for the same live object.
    TavixEngine::TextAsset* Wrapper(int i)
    {
        return static_cast<TavixEngine::TextAsset*>(GetOrCreateScriptingObject(m_Assets[i]));
    }
    // Reads through the pointer, so it must not be called for a slot that a test has already
    // cleared.
    int ID(int i) const { return m_Assets[i]->GetInstanceID(); }

    // Asset 0 is put in each kind of place that can hold a reference, while asset 1 appears just
    // once, in the array. Mapping 0 to 1 therefore shows up everywhere. The field empty is
    // deliberately left unset for the tests of null arrays.
    RemapSubject* MakeSubject()
    {
        RemapSubject* s = NewScript<RemapSubject>();
        s->number = 3;
        s->first = Wrapper(0);
        s->assets = ArrayOf<TavixEngine::TextAsset*>({Wrapper(0), nullptr, Wrapper(1)});
        s->linked = New<Linked>();
        s->linked->asset = Wrapper(0);
        s->links = New<List<Linked*>>();
        // A null list element, so that the remap has to deal with a missing object on its way to
        // the element's asset.
        s->links->Add(nullptr);
        s->style = New<TavixEngine::GUIStyle>();
        ::GUIStyleValue& style = *WrappedScriptValue<::GUIStyleValue>(s->style);
        // The style's value holds instance IDs and not wrappers. State 1 is used rather than state
        // 0, so the recorded sequence also proves the order in which the states are visited.
        style.m_States[1].m_Background = ID(0);
        style.m_Font = ID(0);
        s->text = Str("kept");
        return s;
    }

    // Runs the script's fields through a remap transfer with the given functor. With writeBack the
    // answers are stored in the fields; without it the functor is still asked for every reference,
    // but its answers are not kept.
    void Remap(RemapSubject* subject, MonoScriptCache* cache, RecordingRemap& functor,
               bool writeBack)
    {
        PPtrRemapTransfer transfer(kNoTransferOptions, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptFields(transfer, subject, RemapSubject::GetScriptingClassStatic(), cache);
    }

    ::TextAsset* m_Assets[2] = {};
};

TEST_F(RemappedScriptFields, FieldsArraysNestedClassesAndStylesInCommandOrder)
{
    HeldCache cache(RemapSubject::GetScriptingClassStatic());
    RemapSubject* subject = MakeSubject();
    // Taken before the remap, so the checks below can tell an object changed in place from one
    // that was replaced.
    Array<TavixEngine::TextAsset*>* assets = subject->assets;
    TavixEngine::GUIStyle* style = subject->style;
    RecordingRemap functor;
    // Asset 1 has no entry and so maps to itself; after the remap, every reference to asset 0
    // should be one to asset 1.
    functor.table[ID(0)] = ID(1);
    Remap(subject, cache.cache, functor, true);

    const uint32_t kFlags = kScriptFieldMetaFlags;
    const std::vector<std::pair<int, uint32_t>> expected = {
        {ID(0), kFlags},                                    // first
        {ID(0), kFlags}, {0, kFlags},     {ID(1), kFlags},  // assets, by index
        {ID(0), kFlags},                                    // linked.asset
        {0, kFlags},                                        // links[0], made on the way
        {0, kFlags},     {ID(0), kFlags}, {0, kFlags},     {0, kFlags},  // style backgrounds
        {0, kFlags},     {0, kFlags},     {0, kFlags},     {0, kFlags},
        {ID(0), kFlags},  // then its font
    };
    // Fifteen calls in all: one for first, three for the array, one each for linked and links,
    // eight backgrounds and the font. The null references are among them as ID 0.
    EXPECT_EQ(functor.seen, expected);
    EXPECT_EQ(subject->first, Wrapper(1));
    EXPECT_EQ(subject->assets, assets);  // the same length: the same array
    EXPECT_EQ(subject->assets->Data()[0], Wrapper(1));
    EXPECT_EQ(subject->assets->Data()[1], nullptr);
    EXPECT_EQ(subject->linked->asset, Wrapper(1));
    ASSERT_NE(subject->links->get_Item(0), nullptr);  // a new default element
    EXPECT_EQ(subject->style, style);
    EXPECT_EQ(WrappedScriptValue<::GUIStyleValue>(style)->m_Font, ID(1));
    EXPECT_EQ(WrappedScriptValue<::GUIStyleValue>(style)->m_States[1].m_Background, ID(1));
    ASSERT_NE(subject->empty, nullptr);  // a null array becomes an empty one
    EXPECT_EQ(subject->empty->get_Length(), 0);
    EXPECT_EQ(subject->number, 3);
    EXPECT_EQ(Text(subject->text), "kept");
}

TEST_F(RemappedScriptFields, WithoutWriteBackFieldsAreReResolvedFromTheirOwnIDs)
{
    HeldCache cache(RemapSubject::GetScriptingClassStatic());
    RemapSubject* subject = MakeSubject();
    RecordingRemap functor;
    // The entry has to be made before the asset is destroyed, because ID(1) reads from the object.
    functor.table[ID(0)] = ID(1);
    DestroySingleObject(m_Assets[1]);  // its wrapper now resolves to nothing
    // Clearing the slot keeps TearDown from destroying the asset again.
    m_Assets[1] = nullptr;
    Remap(subject, cache.cache, functor, false);
    // As many calls as with write-back, so leaving it out changes what is stored and not which
    // references are visited.
    EXPECT_EQ(functor.seen.size(), 15u);
    // The functor answered with asset 1, which no longer exists. Had that answer been used, this
    // field would be null instead of still holding asset 0.
    EXPECT_EQ(subject->first, Wrapper(0));
    EXPECT_EQ(subject->assets->Data()[0], Wrapper(0));
    EXPECT_EQ(subject->assets->Data()[2], nullptr);  // its object is gone
    EXPECT_EQ(subject->linked->asset, Wrapper(0));
    EXPECT_EQ(WrappedScriptValue<::GUIStyleValue>(subject->style)->m_Font, ID(0));
    EXPECT_EQ(subject->empty, nullptr);  // not stored back
}

TEST_F(RemappedScriptFields, ListsWithoutReferencesHaveNoFieldCommands)
{
    const CommonScriptingClasses& common = *GetCommonScriptingClasses();
    for (ScriptingClassPtr klass :
         {Current::GetScriptingClassStatic(), RemapSubject::GetScriptingClassStatic()})
    {
        SerializationCommandList list;
        // Only the command list is built here, for the remap and without any object, so the result
        // depends on the class alone.
        BuildScriptCommands(CommandBuildContext{klass, klass, &common, 0, kCommandListRemap}, list,
                            false);
        std::vector<std::string> names;
        for (const SerializationCommand& command : list.commands)
            names.push_back(command.payload.descriptor.fieldName);
        // None of the fields of Current, its nested Point and Inner included, leads to a
        // reference, so nothing is left for the remap. For RemapSubject the list is flat: linked
        // and links are each followed directly by the asset inside Linked, while number and text
        // are absent at both levels.
        if (klass == Current::GetScriptingClassStatic())
            EXPECT_TRUE(names.empty());
        else
            EXPECT_EQ(names, (std::vector<std::string>{"first", "assets", "linked", "asset",
                                                       "links", "asset", "style", "empty"}));
    }
}
}  // namespace
}  // namespace FieldTests
