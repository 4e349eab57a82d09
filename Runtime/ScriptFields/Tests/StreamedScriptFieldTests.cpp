/*
 * Checks script field streaming by comparing real output with bytes assembled by hand. The fixture
 * fills a managed object, and a parallel routine appends the stored form of the same values in
 * field order, so a change to one needs the matching change in the other. The tests write the
 * object, compare the bytes, then read them into new objects in native order, swapped order or
 * through a generated type tree. Rewriting what was read and comparing again covers all the stored
 * fields at once. Pointer and null checks cover what the bytes cannot show, and expected log
 * errors are registered before the transfers that raise them.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/ScriptFields/ScriptBuiltinValues.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestClasses.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Testing/LogCapture.h"

namespace FieldTests
{
namespace
{
using namespace TavixEngine;

// The field named here is left out of the stored form, so the expected bytes hold nothing for it.
// Tests using EveryKind register this message before their first transfer.
const char* const kUnsupportedEnum =
    "Unsupported enum type 'FieldTests.LongEnum' used for field 'unsupported' in class "
    "'EveryKind'";

// The array has exactly as many elements as the braces list; an empty list gives an array of
// length 0, not null. Pointer elements may be null.
template <class T>
Array<T>* ArrayOfValues(std::initializer_list<T> values)
{
    Array<T>* array = Array<T>::New(int32_t(values.size()));
    int32_t i = 0;
    for (const T& value : values)
        array->Data()[i++] = value;
    return array;
}

// Filled through Add, so the item array can be longer than the count. That spare room lets the
// tests see that the count, not the capacity, decides what is written.
template <class T>
List<T>* ListOf(std::initializer_list<T> values)
{
    List<T>* list = New<List<T>>();
    for (const T& value : values)
        list->Add(value);
    return list;
}

// Takes zero-terminated text, so a string with a zero inside must be made with the overload that
// takes a length.
System::String* Str(const char* text)
{
    return System::String::New(text);
}

// A null label stays null in the object, which differs from an empty string until the object is
// written.
Inner* MakeInner(int32_t value, const char* label)
{
    Inner* inner = New<Inner>();
    inner->value = value;
    inner->label = label != nullptr ? Str(label) : nullptr;
    return inner;
}

// Copies raw floats over the start of the value with no size check. The caller must pass no more
// floats than the type holds, such as 6 for Bounds or 4 for Rect.
void SetFloats(void* value, std::initializer_list<float> floats)
{
    std::memcpy(value, floats.begin(), floats.size() * sizeof(float));
}

// Gives all 16 elements different values, so swapped rows and columns show up. MatrixFrom(0) has
// m10 = 1 and m01 = 4; MatrixFrom(100) has m30 = 103.
Matrix4x4 MatrixFrom(float first)
{
    Matrix4x4 matrix;
    float* values = reinterpret_cast<float*>(&matrix);
    for (int p = 0; p < 16; ++p)
        values[p] = first + float(p);  // in field order: m00, m10, m20, m30, m01, ...
    return matrix;
}

// An engine object with a managed wrapper, referenced by the scripts.
class StreamedScriptFields : public ::testing::Test
{
protected:
    // Makes a real engine object per test, because stored references hold an instance ID that must
    // resolve to something alive.
    void SetUp() override
    {
        m_Asset = static_cast<::TextAsset*>(
            CreateObjectFromClassID(ClassID(TextAsset), 0, kMemBaseObject, kCreateObjectDefault));
        m_Wrapper = static_cast<TavixEngine::Object*>(GetOrCreateScriptingObject(m_Asset));
    }
    void TearDown() override { DestroySingleObject(m_Asset); }

    // The ID belongs to an object made at run time, so the expected bytes ask for it here and
    // cannot hold a constant.
    int32_t AssetID() const { return m_Asset->GetInstanceID(); }

    // Mixes ordinary values with the cases the format treats specially: null strings, lists and
    // class objects, empty arrays, a list with spare capacity and a string with a zero inside.
    // Numbers wider than a byte mostly have unequal bytes, so a missed swap changes the value.
    void Fill(EveryKind* k)
    {
        k->flag = true;
        k->letter = u'\u0416';
        k->sbyteValue = -5;
        k->byteValue = 200;
        k->shortValue = -1234;
        k->ushortValue = 60000;
        k->intValue = -123456789;
        k->uintValue = 4000000000u;
        k->longValue = -1234567890123;
        k->ulongValue = 0xFEDCBA9876543210ull;
        k->floatValue = 1.5f;
        k->doubleValue = -2.25;
        k->small = SmallEnum::kC;
        k->medium = IntEnum::kHigh;
        // Set to a nonzero value on purpose: objects read back must still have the default here,
        // which shows that the value never went through the stream.
        k->unsupported = LongEnum::kBig;
        k->text = Str("h\xC3\xA9llo");
        SetFloats(&k->v2, {1, 2});
        SetFloats(&k->v3, {3, 4, 5});
        SetFloats(&k->v4, {6, 7, 8, 9});
        SetFloats(&k->rect, {10, 11, 12, 13});
        SetFloats(&k->rotation, {0.5f, -0.5f, 0.25f, 1});
        k->matrix = MatrixFrom(0);
        SetFloats(&k->bounds, {1, 2, 3, 4, 5, 6});
        SetFloats(&k->color, {0.125f, 0.25f, 0.375f, 0.5f});
        k->color32 = Color32{1, 2, 3, 4};
        k->mask.m_Mask = 0x01020304;
        k->point = Point{-3, 2.5f};
        k->segment = Segment{{1, 1.5f}, {2, 2.5f}};
        k->inner = MakeInner(9, "in");
        // Writing replaces the null inner by a new Inner, whose value is 7 and whose label is
        // stored as empty.
        k->outer = New<Outer>();  // its inner is null
        k->outer->weight = 0.75f;
        k->asset = static_cast<TavixEngine::TextAsset*>(m_Wrapper);
        k->curve = New<TavixEngine::AnimationCurve>(ArrayOfValues<TavixEngine::Keyframe>(
            {{1, 2, 0.5f, 0.5f}, {0, 1, 0, 0}}));  // sorted by time
        k->gradient = New<TavixEngine::Gradient>();
        ::Gradient& gradient = *WrappedScriptValue<::Gradient>(k->gradient);
        // All eight slots get values although the counts below are 3 and 2, because the stored
        // form holds all the slots whatever the counts say.
        for (int i = 0; i < 8; ++i)
        {
            gradient.keys[i] = ColorRGBA32{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 255};
            gradient.colorTimes[i] = uint16_t(i * 1000);
            gradient.alphaTimes[i] = uint16_t(i * 2000);
        }
        gradient.m_NumColorKeys = 3;
        gradient.m_NumAlphaKeys = 2;
        k->offset = New<TavixEngine::RectOffset>();
        *WrappedScriptValue<::RectOffset>(k->offset) = ::RectOffset{1, 2, 3, 4};
        k->style = New<TavixEngine::GUIStyle>();
        ::GUIStyleValue& style = *WrappedScriptValue<::GUIStyleValue>(k->style);
        style.m_Name = "Box";
        for (int i = 0; i < 8; ++i)
            style.m_States[i].m_TextColor = ColorRGBA(0.125f * float(i), 0.5f, 0.25f, 1.0f);
        // One state alone gets a background, so a reference stored with the wrong state is
        // noticed.
        style.m_States[2].m_Background = AssetID();
        for (int j = 0; j < 4; ++j)
            style.m_Offsets[j] = ::RectOffset{j, j + 1, j + 2, j + 3};
        style.m_Font = AssetID();
        style.m_FontSize = 14;
        style.m_FontStyle = 1;
        style.m_Alignment = 4;
        // The four style flags set here are the opposite of a default style's (word wrap off, rich
        // text on, stretch width on, stretch height off), so a flag that was not transferred would
        // show.
        style.m_WordWrap = true;
        style.m_RichText = false;
        style.m_TextClipping = 1;
        style.m_ImagePosition = 2;
        style.m_ContentOffset = Vector2f(1.5f, -2.5f);
        style.m_FixedWidth = 10;
        style.m_FixedHeight = 20;
        style.m_StretchWidth = false;
        style.m_StretchHeight = true;
        // A null style has no stored mark of its own: it is written as a default style and comes
        // back as an object.
        k->emptyStyle = nullptr;
        k->flags = ArrayOfValues<bool>({true, false});
        k->letters = ArrayOfValues<char16_t>({u'a', u'\u03A9'});
        k->sbytes = ArrayOfValues<int8_t>({-1});
        k->bytes = ArrayOfValues<uint8_t>({});
        k->shorts = ListOf<int16_t>({1, -2, 3});
        k->ushorts = nullptr;
        k->ints = ArrayOfValues<int32_t>({7, -8});
        k->uints = ListOf<uint32_t>({1});
        k->longs = ArrayOfValues<int64_t>({-9});
        k->ulongs = ListOf<uint64_t>({});
        k->floats = ListOf<float>({0.5f, 1.5f});  // capacity 4
        k->doubles = ArrayOfValues<double>({3.25});
        k->smalls = ArrayOfValues<SmallEnum>({SmallEnum::kA, SmallEnum::kC});
        k->mediums = ListOf<IntEnum>({IntEnum::kLow});
        // The last null is a placeholder that the next line replaces.
        k->texts = ArrayOfValues<System::String*>({Str("a"), nullptr, nullptr});
        // Three UTF-16 units with a zero in the middle. The stored string ends at the zero, so "b"
        // is what comes back.
        k->texts->Data()[2] = System::String::New(u"b\0c", 3);
        k->textList = ListOf<System::String*>({Str("x")});
        k->v2s = ArrayOfValues<Vector2>({{1, 2}});
        k->v3s = ListOf<Vector3>({{1, 2, 3}});
        k->v4s = ArrayOfValues<Vector4>({});
        k->rects = ArrayOfValues<Rect>({Rect{}});
        SetFloats(&k->rects->Data()[0], {1, 2, 3, 4});
        k->rotations = ListOf<Quaternion>({{0, 0, 0, 1}});
        k->matrices = ArrayOfValues<Matrix4x4>({MatrixFrom(100)});
        k->boundsList = ListOf<Bounds>({Bounds{}});
        SetFloats(&k->boundsList->_items->Data()[0], {1, 2, 3, 4, 5, 6});
        k->colors = ArrayOfValues<Color>({{0.5f, 0.5f, 0.5f, 1}});
        k->color32s = ListOf<Color32>({{5, 6, 7, 8}});
        k->masks = ArrayOfValues<LayerMask>({{0xFF}});
        k->points = ArrayOfValues<Point>({{1, 2}, {3, 4}});
        k->segments = ListOf<Segment>({{{1, 1.5f}, {2, 2.5f}}});
        k->inners = ArrayOfValues<Inner*>({MakeInner(5, "p"), nullptr});
        Outer* outer = New<Outer>();
        outer->inner = MakeInner(6, "q");
        outer->weight = 1.25f;
        k->outers = ListOf<Outer*>({outer});
        k->assets = ArrayOfValues<TavixEngine::TextAsset*>(
            {static_cast<TavixEngine::TextAsset*>(m_Wrapper), nullptr});
        k->objects = ListOf<TavixEngine::Object*>({m_Wrapper});
        // The first element is the same object as the curve field. The stream keeps no identity,
        // so its keys are stored in full in both places.
        k->curves = ArrayOfValues<TavixEngine::AnimationCurve*>({k->curve, nullptr});
        k->gradients = ListOf<TavixEngine::Gradient*>({});
        TavixEngine::RectOffset* offset = New<TavixEngine::RectOffset>();
        *WrappedScriptValue<::RectOffset>(offset) = ::RectOffset{5, 6, 7, 8};
        k->offsets = ArrayOfValues<TavixEngine::RectOffset*>({offset});
        k->styles = ListOf<TavixEngine::GUIStyle*>({nullptr});
    }

    // The stored form of Fill's values, byte by byte.
    void Build(ByteBuilder& b)
    {
        auto floats = [&](std::initializer_list<float> values)
        {
            for (float value : values)
                b.F32(value);
        };
        // Turns the memory order of MatrixFrom into the stored order. For s = 1 the offset is 1 *
        // 4 + 0 = 4, which is m01; for s = 4 it is 0 + 1 = 1, which is m10.
        auto matrix = [&](float first)
        {
            for (int s = 0; s < 16; ++s)  // row by row
                b.F32(first + float((s % 4) * 4 + s / 4));
        };
        // Stores an instance ID with a path ID of 0, the form used when the data does not come
        // from a serialized file.
        auto reference = [&](int32_t id) { b.Reference(id, 0); };
        // Values smaller than four bytes are each padded to the next multiple of four, so this
        // flag takes four bytes. Leaving out one Align would shift all that follows.
        b.U8(1).Align();
        b.U16(0x0416).Align();
        // -5 as a byte in two's complement: 256 - 5 = 251 = 0xFB.
        b.U8(0xFB).Align();
        b.U8(200).Align();
        b.U16(uint16_t(-1234)).Align();
        b.U16(60000).Align();
        b.I32(-123456789);
        b.U32(4000000000u);
        b.I64(-1234567890123);
        b.I64(int64_t(0xFEDCBA9876543210ull));
        b.F32(1.5f);
        // The double goes in as its 64-bit pattern, so the builder can order its eight bytes as
        // one number.
        b.I64(std::bit_cast<int64_t>(-2.25));
        b.U8(2).Align();
        // The enum with the unsupported type comes after this one in Fill but adds no bytes, so
        // the text follows directly.
        b.I32(0x12345678);
        b.String("h\xC3\xA9llo");
        floats({1, 2});
        floats({3, 4, 5});
        floats({6, 7, 8, 9});
        floats({10, 11, 12, 13});
        floats({0.5f, -0.5f, 0.25f, 1});
        matrix(0);
        floats({1, 2, 3, 4, 5, 6});
        floats({0.125f, 0.25f, 0.375f, 0.5f});
        // Raw bytes keep their order in both forms, while the mask after them is a number:
        // 0x01020304 is stored as 4, 3, 2, 1 in little-endian and 1, 2, 3, 4 in big-endian.
        const uint8_t color32[] = {1, 2, 3, 4};
        b.Raw(color32, 4);
        b.U32(0x01020304);
        b.I32(-3).F32(2.5f);
        b.I32(1).F32(1.5f).I32(2).F32(2.5f);
        b.I32(9).String("in");
        b.I32(7).String("").F32(0.75f);  // the outer's inner, made when written
        reference(AssetID());
        // Stores the key count, the keys in time order and two more integers, which are there even
        // when the curve has no keys.
        auto curve = [&](bool keys)
        {
            b.U32(keys ? 2 : 0);
            if (keys)
                floats({0, 1, 0, 0, 1, 2, 0.5f, 0.5f});
            b.I32(2).I32(2);
        };
        // With false this gives the stored form of a default style, which also stands for a null
        // one. It is not all zeros: the text colours have alpha 1, and rich text and stretch width
        // are on.
        auto style = [&](bool filled)
        {
            b.String(filled ? "Box" : "");
            for (int i = 0; i < 8; ++i)
            {
                reference(filled && i == 2 ? AssetID() : 0);
                floats({filled ? 0.125f * float(i) : 0, filled ? 0.5f : 0, filled ? 0.25f : 0, 1});
            }
            for (int j = 0; j < 4; ++j)
                b.I32(filled ? j : 0)
                    .I32(filled ? j + 1 : 0)
                    .I32(filled ? j + 2 : 0)
                    .I32(filled ? j + 3 : 0);
            reference(filled ? AssetID() : 0);
            b.I32(filled ? 14 : 0).I32(filled ? 1 : 0).I32(filled ? 4 : 0);
            // Neighbouring bools are packed together and padded once, here two bytes and then two
            // of padding.
            b.U8(filled ? 1 : 0).U8(filled ? 0 : 1).Align();
            b.I32(filled ? 1 : 0).I32(filled ? 2 : 0);
            floats({filled ? 1.5f : 0, filled ? -2.5f : 0, filled ? 10.0f : 0, filled ? 20.0f : 0});
            b.U8(filled ? 0 : 1).U8(filled ? 1 : 0).Align();
        };
        curve(true);
        // Unlike the Color32 fields, these colours are stored as numbers, so their bytes are
        // reversed in the big-endian form.
        for (int i = 0; i < 8; ++i)  // one 32-bit word per key
            b.U32(ColorRGBA32{uint8_t(i), uint8_t(i + 1), uint8_t(i + 2), 255}.AsUInt32());
        // Eight 16-bit times take 16 bytes, already a multiple of four, so neither run needs
        // padding.
        for (int i = 0; i < 8; ++i)
            b.U16(uint16_t(i * 1000));
        for (int i = 0; i < 8; ++i)
            b.U16(uint16_t(i * 2000));
        b.U8(3).U8(2).Align();
        b.I32(1).I32(2).I32(3).I32(4);
        style(true);
        style(false);  // a null style is written as the default one
        // Sequences store a 32-bit count, then the items packed without gaps, then padding once at
        // the end. The two bools take 4 + 2 + 2 = 8 bytes.
        b.U32(2).U8(1).U8(0).Align();
        b.U32(2).U16('a').U16(0x03A9).Align();
        b.U32(1).U8(0xFF).Align();
        b.U32(0);
        // Three shorts take 6 bytes, so two bytes of padding follow the last one.
        b.U32(3).U16(1).U16(uint16_t(-2)).U16(3).Align();
        b.U32(0);  // a null list
        b.U32(2).I32(7).I32(-8);
        b.U32(1).U32(1);
        b.U32(1).I64(-9);
        b.U32(0);
        // Two floats are stored though the list has room for four.
        b.U32(2).F32(0.5f).F32(1.5f);
        b.U32(1).I64(std::bit_cast<int64_t>(3.25));
        b.U32(2).U8(0).U8(2).Align();
        b.U32(1).I32(-1);
        b.U32(3).String("a").String("").String("b");  // null, and cut at the zero
        b.U32(1).String("x");
        b.U32(1);
        floats({1, 2});
        b.U32(1);
        floats({1, 2, 3});
        b.U32(0);
        b.U32(1);
        floats({1, 2, 3, 4});
        b.U32(1);
        floats({0, 0, 0, 1});
        b.U32(1);
        matrix(100);
        b.U32(1);
        floats({1, 2, 3, 4, 5, 6});
        b.U32(1);
        floats({0.5f, 0.5f, 0.5f, 1});
        const uint8_t color32s[] = {5, 6, 7, 8};
        b.U32(1).Raw(color32s, 4);
        b.U32(1).U32(0xFF);
        b.U32(2).I32(1).F32(2).I32(3).F32(4);
        b.U32(1).I32(1).F32(1.5f).I32(2).F32(2.5f);
        b.U32(2).I32(5).String("p").I32(7).String("");  // the null element made when written
        b.U32(1).I32(6).String("q").F32(1.25f);
        b.U32(2);
        reference(AssetID());
        reference(0);
        b.U32(1);
        reference(AssetID());
        b.U32(2);
        curve(true);
        curve(false);  // null: the default curve
        b.U32(0);
        b.U32(1).I32(5).I32(6).I32(7).I32(8);
        b.U32(1);
        style(false);
    }

    // Both byte orders come from the same Build call sequence, so the two forms cannot drift apart
    // in layout.
    Bytes Expected(bool bigEndian)
    {
        ByteBuilder builder(bigEndian);
        Build(builder);
        return builder.Get();
    }

    ::TextAsset* m_Asset = nullptr;
    // The managed side of m_Asset. A reference read back must be this very pointer, not another
    // wrapper for the same asset.
    TavixEngine::Object* m_Wrapper = nullptr;
};

// Writes first, then reads the same values in native and swapped order into new objects. The last
// part reads over a filled object to see which managed objects survive.
TEST_F(StreamedScriptFields, EveryKindHasItsStoredFormAndReadsBackInBothByteOrders)
{
    HeldCache cache(EveryKind::GetScriptingClassStatic());
    // Five lists are built even in a test that only writes, so tests with EveryKind expect five
    // whichever backends they use. The swapped backend adds one for its call.
    TestLog::ExpectError(kUnsupportedEnum);  // once per cached list built
    TestLog::ExpectError(kUnsupportedEnum);
    TestLog::ExpectError(kUnsupportedEnum);
    TestLog::ExpectError(kUnsupportedEnum);
    TestLog::ExpectError(kUnsupportedEnum);
    EveryKind* original = NewScript<EveryKind>();
    Fill(original);
    const Bytes little = Expected(false);
    EXPECT_EQ(WriteFields(original, cache.cache), little);
    // Writing filled the null class element and the outer's null inner; the null
    // list stays null.
    ASSERT_NE(original->inners->Data()[1], nullptr);
    EXPECT_EQ(original->inners->Data()[1]->value, 7);
    ASSERT_NE(original->outer->inner, nullptr);
    EXPECT_EQ(original->ushorts, nullptr);

    EveryKind* native = NewScript<EveryKind>();
    FieldsRead read = ReadFields<BinaryReadTransfer>(little, native, cache.cache);
    // The reader must stop exactly at the end. A smaller position would mean that a field took
    // fewer bytes than were written, which the bounds flag does not show.
    EXPECT_EQ(read.position, little.size());
    EXPECT_FALSE(read.outOfBounds);
    EXPECT_EQ(WriteFields(native, cache.cache), little);

    TestLog::ExpectError(kUnsupportedEnum);  // the byte-swapped list is built for the call
    EveryKind* swapped = NewScript<EveryKind>();
    const Bytes big = Expected(true);
    read = ReadFields<SwappedBinaryReadTransfer>(big, swapped, cache.cache);
    EXPECT_EQ(read.position, big.size());
    EXPECT_FALSE(read.outOfBounds);
    // Writing uses the native order whatever order the data was read in, so the result is compared
    // with the little-endian form again.
    EXPECT_EQ(WriteFields(swapped, cache.cache), little);

    // These checks add what rewriting cannot prove: a null and an empty list give the same bytes,
    // as do a null style and a default one.
    for (EveryKind* k : {native, swapped})
    {
        // Looks at the byte itself, since a bool comparison would not tell 1 from another nonzero
        // byte.
        EXPECT_EQ(*reinterpret_cast<const uint8_t*>(&k->flag), 1);
        EXPECT_EQ(k->letter, u'\u0416');
        EXPECT_EQ(k->ulongValue, 0xFEDCBA9876543210ull);
        EXPECT_EQ(k->unsupported, LongEnum{});  // no command
        EXPECT_EQ(Text(k->text), "h\xC3\xA9llo");
        EXPECT_EQ(k->matrix.m01, 4.0f);
        EXPECT_EQ(k->matrix.m10, 1.0f);
        EXPECT_EQ(k->color32.r, 1);
        EXPECT_EQ(k->color32.a, 4);
        EXPECT_EQ(k->mask.m_Mask, 0x01020304);
        EXPECT_EQ(k->segment.to.y, 2.5f);
        EXPECT_EQ(k->asset, m_Wrapper);
        EXPECT_EQ(Text(k->outer->inner->label), "");
        ASSERT_NE(k->ushorts, nullptr);  // read as an empty list
        EXPECT_EQ(k->ushorts->get_Count(), 0);
        EXPECT_EQ(Text(k->texts->Data()[1]), "");  // never null after reading
        EXPECT_EQ(Text(k->texts->Data()[2]), "b");
        EXPECT_EQ(k->inners->Data()[1]->value, 7);
        EXPECT_EQ(k->assets->Data()[1], nullptr);
        EXPECT_EQ(k->objects->get_Item(0), m_Wrapper);
        EXPECT_EQ(k->color32s->get_Item(0).g, 6);
        EXPECT_EQ(k->matrices->Data()[0].m30, 103.0f);
        ASSERT_NE(k->emptyStyle, nullptr);  // a new style holding the stored values
        EXPECT_EQ(WrappedScriptValue<::GUIStyleValue>(k->emptyStyle)->m_RichText, true);
        const ::GUIStyleValue& style = *WrappedScriptValue<::GUIStyleValue>(k->style);
        EXPECT_EQ(style.m_Name, "Box");
        EXPECT_EQ(style.m_Font, AssetID());
        // Fill gives offset 3 the values {3, 4, 5, 6}, and the bottom is the last of them.
        EXPECT_EQ(style.m_Offsets[3].m_Bottom, 6);
        EXPECT_EQ(style.m_ContentOffset.y, -2.5f);
        // Key 1 is the one at time 1 although Fill lists it first, because the curve holds its
        // keys in time order.
        EXPECT_EQ(WrappedScriptValue<::AnimationCurve>(k->curve)->GetKey(1).value, 2.0f);
        EXPECT_EQ(WrappedScriptValue<::Gradient>(k->gradient)->keys[7].g, 8);
        EXPECT_EQ(WrappedScriptValue<::RectOffset>(k->offsets->Data()[0])->m_Top, 7);
        // The null curve was stored as a default one, so an object with no keys comes back in its
        // place.
        EXPECT_EQ(WrappedScriptValue<::AnimationCurve>(k->curves->Data()[1])->GetKeyCount(), 0);
        EXPECT_NE(k->styles->get_Item(0), nullptr);
    }

    // Read again: arrays of the same length and their wrappers are kept.
    Array<TavixEngine::RectOffset*>* offsets = native->offsets;
    TavixEngine::RectOffset* offset = offsets->Data()[0];
    Array<System::String*>* texts = native->texts;
    System::String* text = texts->Data()[0];
    TavixEngine::GUIStyle* style = native->style;
    // The pointers above must be taken before this read, which overwrites the object in place.
    ReadFields<BinaryReadTransfer>(little, native, cache.cache);
    EXPECT_EQ(native->offsets, offsets);
    EXPECT_EQ(native->offsets->Data()[0], offset);
    EXPECT_EQ(native->style, style);
    EXPECT_EQ(native->texts, texts);
    EXPECT_NE(native->texts->Data()[0], text);  // strings are new
}

// Tries all lengths from 0 to one byte short of the full form. The longest cut lacks just the
// final padding byte and must still be reported.
TEST_F(StreamedScriptFields, EveryTruncationOfTheStoredFormIsReportedOnceAndReadsOn)
{
    HeldCache cache(EveryKind::GetScriptingClassStatic());
    for (int i = 0; i < 5; ++i)
        TestLog::ExpectError(kUnsupportedEnum);
    EveryKind* original = NewScript<EveryKind>();
    Fill(original);
    const Bytes little = Expected(false);
    ASSERT_EQ(WriteFields(original, cache.cache), little);
    // One object serves all the cuts, so each read after the first starts from what a shorter,
    // failed read left behind.
    EveryKind* k = NewScript<EveryKind>();
    for (size_t size = 0; size < little.size(); ++size)
    {
        SCOPED_TRACE(size);
        Bytes cut(little.begin(), little.begin() + ptrdiff_t(size));
        // One error is expected per read, however many fields lie past the cut.
        TestLog::ExpectError(kCorrupted);
        FieldsRead read = ReadFields<BinaryReadTransfer>(cut, k, cache.cache);
        ASSERT_TRUE(read.outOfBounds);
        // Every read leaves arrays (possibly empty) and strings, never null.
        ASSERT_NE(k->objects, nullptr);
        ASSERT_NE(k->text, nullptr);
        ASSERT_NE(k->styles, nullptr);
    }
}

// The type tree generated from the class describes the streamed bytes: read
// by that tree, in either byte order, every field ends with the value the
// streamed read gives (rewritten to the same bytes).
TEST_F(StreamedScriptFields, EveryKindReadsByItsGeneratedTreeInBothByteOrders)
{
    HeldCache cache(EveryKind::GetScriptingClassStatic());
    for (int i = 0; i < 5; ++i)
        TestLog::ExpectError(kUnsupportedEnum);
    EveryKind* original = NewScript<EveryKind>();
    Fill(original);
    TypeTree tree;
    // The tree is made while the object still has the nulls that Fill left, before the write below
    // replaces them, so null members must get their nodes too.
    GenerateFieldTree(original, cache.cache, tree);
    const Bytes little = Expected(false);
    ASSERT_EQ(WriteFields(original, cache.cache), little);

    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        EveryKind* matched = NewScript<EveryKind>();
        const Bytes bytes = Expected(bigEndian);
        // Blocks of 7 bytes make values cross block borders: the first 64-bit field lies at bytes
        // 32 to 39 and the border is at 35. The second size reads into the same object, over the
        // arrays of the first.
        for (size_t blockSize : {size_t(256), size_t(7)})
        {
            // The byte order is an option here, not a separate backend as in the streamed test.
            FieldsRead read =
                ReadFieldsMatched(tree, bytes, matched, cache.cache,
                                  bigEndian ? kSwapEndianess : kNoTransferOptions, blockSize);
            EXPECT_FALSE(read.outOfBounds);
            EXPECT_EQ(WriteFields(matched, cache.cache), little);
        }
        EXPECT_EQ(matched->color32.r, 1);  // bytes kept in stored order
        EXPECT_EQ(matched->color32s->get_Item(0).g, 6);
        EXPECT_EQ(matched->mask.m_Mask, 0x01020304);  // reversed as a number
        EXPECT_EQ(matched->unsupported, LongEnum{});
        ASSERT_NE(matched->emptyStyle, nullptr);
        EXPECT_EQ(matched->inners->Data()[1]->value, 7);
    }
}

// A stored bool byte other than 0 and 1 reads as true, kept as 1: a bool
// holding another byte is undefined for every reader of the field.
TEST_F(StreamedScriptFields, StoredBoolBytesReadAsOneOrZero)
{
    HeldCache cache(EveryKind::GetScriptingClassStatic());
    for (int i = 0; i < 5; ++i)
        TestLog::ExpectError(kUnsupportedEnum);
    // The two objects differ in nothing but their bools, so comparing their bytes finds the bools
    // without fixed offsets.
    EveryKind* on = NewScript<EveryKind>();
    on->flag = true;
    on->flags = ArrayOfValues<bool>({true, true});
    EveryKind* off = NewScript<EveryKind>();
    off->flags = ArrayOfValues<bool>({false, false});
    Bytes stored = WriteFields(on, cache.cache);
    const Bytes other = WriteFields(off, cache.cache);
    ASSERT_EQ(stored.size(), other.size());
    // The bytes that differ are the bools': the field and the two items.
    std::vector<size_t> bools;
    for (size_t i = 0; i < stored.size(); ++i)
        if (stored[i] != other[i])
            bools.push_back(i);
    // Another count would mean that some other field differs too, and the positions below could
    // not be trusted.
    ASSERT_EQ(bools.size(), 3u);
    // The flag is written first, so entry 0 is the field and entries 1 and 2 are the array items.
    // 9 has its low bit set and 0x80 has not, so neither copying the byte nor masking the low bit
    // would give 1 for both. The last item stays 1.
    stored[bools[0]] = 9;
    stored[bools[1]] = 0x80;
    TypeTree tree;
    GenerateFieldTree(on, cache.cache, tree);
    // Copies the byte out because using a bool that holds another value is itself undefined.
    auto byteOf = [](const bool& value)
    {
        uint8_t byte;
        std::memcpy(&byte, &value, 1);
        return byte;
    };
    for (bool matched : {false, true})
    {
        SCOPED_TRACE(matched ? "by its tree" : "streamed");
        EveryKind* read = NewScript<EveryKind>();
        const FieldsRead done = matched ? ReadFieldsMatched(tree, stored, read, cache.cache)
                                        : ReadFields<BinaryReadTransfer>(stored, read, cache.cache);
        EXPECT_FALSE(done.outOfBounds);
        EXPECT_EQ(byteOf(read->flag), 1);
        ASSERT_NE(read->flags, nullptr);
        ASSERT_EQ(read->flags->get_Length(), 2);
        EXPECT_EQ(byteOf(read->flags->Data()[0]), 1);
        EXPECT_EQ(byteOf(read->flags->Data()[1]), 1);
        EXPECT_EQ(WriteFields(read, cache.cache), WriteFields(on, cache.cache));
    }
}

// Uses fixed offsets: four small values before the short take 4 bytes each, so it starts at 16,
// the ushort at 20, the int at 24 and the uint at 28.
TEST_F(StreamedScriptFields, PaddingFollowsSmallValuesOnly)
{
    // Byte then int: 1 byte, 3 padding bytes, 4 bytes; int then byte: none between.
    HeldCache cache(EveryKind::GetScriptingClassStatic());
    for (int i = 0; i < 5; ++i)
        TestLog::ExpectError(kUnsupportedEnum);
    EveryKind* k = NewScript<EveryKind>();
    k->byteValue = 0xAB;
    k->shortValue = 0x1234;
    k->intValue = 0x01020304;
    k->uintValue = 0x0A0B0C0D;
    Bytes bytes = WriteFields(k, cache.cache);
    // flag, letter, sbyte, byte: 4 bytes each; short and ushort: 4 each.
    EXPECT_EQ(bytes[12], 0xAB);
    // Padding is written as zeros, so equal objects give equal bytes.
    EXPECT_EQ(bytes[13], 0);
    EXPECT_EQ(bytes[16], 0x34);
    EXPECT_EQ(bytes[17], 0x12);
    EXPECT_EQ(bytes[18], 0);
    EXPECT_EQ(bytes[24], 0x04);
    EXPECT_EQ(bytes[28], 0x0D);  // the uint follows the int directly
}

TEST_F(StreamedScriptFields, ReferencesResolveOnlyToObjectsOfTheFieldsClass)
{
    HeldCache cache(References::GetScriptingClassStatic());
    ByteBuilder b;
    // The same ID is stored for both fields, so the class of the field alone decides which one
    // resolves.
    b.Reference(AssetID(), 0).Reference(AssetID(), 0);
    References* refs = NewScript<References>();
    ReadFields<BinaryReadTransfer>(b.Get(), refs, cache.cache);
    EXPECT_EQ(refs->anyObject, m_Wrapper);
    EXPECT_EQ(refs->texture, nullptr);  // a text asset is no texture

    // A reference to no object, and one to an object that does not exist.
    ByteBuilder none;
    // The first field gets ID 0 and the second an ID with no object. The first still holds the
    // wrapper from the read above, so null there proves that it was overwritten.
    none.Reference(0, 0).Reference(-424242, 0);
    ReadFields<BinaryReadTransfer>(none.Get(), refs, cache.cache);
    EXPECT_EQ(refs->anyObject, nullptr);
    EXPECT_EQ(refs->texture, nullptr);

    // From a file, a path ID of 0 is no object.
    ByteBuilder file;
    file.Reference(AssetID(), 0).Reference(0, 0);
    // Set again so that null afterwards comes from the read. The first reference has the same
    // bytes that resolved to the asset earlier; with the file option they give no object.
    refs->anyObject = m_Wrapper;
    ReadFields<BinaryReadTransfer>(file.Get(), refs, cache.cache, kReadWriteFromSerializedFile);
    EXPECT_EQ(refs->anyObject, nullptr);
}

TEST_F(StreamedScriptFields, ListSizesCapacitiesAndArrayIdentity)
{
    HeldCache cache(Sequences::GetScriptingClassStatic());
    // Builds the stored list of floats, then an array holding 0 to numbers - 1. All of it is four
    // bytes wide, so no padding is needed.
    auto stored = [](std::initializer_list<float> values, int32_t numbers)
    {
        ByteBuilder b;
        b.U32(uint32_t(values.size()));
        for (float value : values)
            b.F32(value);
        b.U32(uint32_t(numbers));
        for (int32_t i = 0; i < numbers; ++i)
            b.I32(i);
        return b.Get();
    };
    Sequences* s = NewScript<Sequences>();
    // Null fields: an empty list and an empty array are made.
    ReadFields<BinaryReadTransfer>(stored({}, 0), s, cache.cache);
    ASSERT_NE(s->values, nullptr);
    EXPECT_EQ(s->values->get_Count(), 0);
    EXPECT_EQ(s->values->get_Capacity(), 0);
    ASSERT_NE(s->numbers, nullptr);
    EXPECT_EQ(s->numbers->get_Length(), 0);

    ReadFields<BinaryReadTransfer>(stored({2.5f}, 2), s, cache.cache);
    EXPECT_EQ(s->values->get_Count(), 1);
    // The item array is made to fit the count, with none of the spare room that Add leaves.
    EXPECT_EQ(s->values->get_Capacity(), 1);
    EXPECT_EQ(s->values->get_Item(0), 2.5f);

    // Size 3 of capacity 8: the same count keeps the item array and its tail.
    List<float>* list = New<List<float>>(8);
    for (float value : {1.0f, 2.0f, 3.0f})
        list->Add(value);
    // A marker beyond the count of 3. It must survive the read, since slots past the count are
    // neither written nor cleared.
    list->_items->Data()[5] = 42.0f;
    s->values = list;
    Array<float>* items = list->_items;
    // Already has the length that will be read, so the same array must be filled in place.
    Array<int32_t>* numbers = s->numbers = Array<int32_t>::New(2);
    ReadFields<BinaryReadTransfer>(stored({4, 5, 6}, 2), s, cache.cache);
    EXPECT_EQ(s->values, list);
    EXPECT_EQ(list->_items, items);
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_EQ(list->get_Capacity(), 8);
    EXPECT_EQ(list->_items->Data()[5], 42.0f);
    EXPECT_EQ(list->get_Item(2), 6.0f);
    EXPECT_EQ(s->numbers, numbers);
    EXPECT_EQ(numbers->Data()[1], 1);

    // Another count: new item array and array of exactly that length.
    ReadFields<BinaryReadTransfer>(stored({1, 2, 3, 4, 5}, 3), s, cache.cache);
    // The list object stays while its item array is replaced, so references to the list see the
    // new values and references to the old item array do not.
    EXPECT_EQ(s->values, list);
    EXPECT_NE(list->_items, items);
    EXPECT_EQ(list->get_Count(), 5);
    EXPECT_EQ(list->get_Capacity(), 5);
    EXPECT_NE(s->numbers, numbers);
    EXPECT_EQ(s->numbers->get_Length(), 3);

    // Written: only the list's first size elements; a null array as count 0,
    // the field staying null.
    list->RemoveAt(4);
    s->numbers = nullptr;
    // After RemoveAt the list has 4 items in an array of 5, so writing by array length would store
    // one float too many.
    EXPECT_EQ(WriteFields(s, cache.cache), stored({1, 2, 3, 4}, 0));
    EXPECT_EQ(s->numbers, nullptr);
}

// The first two counts are negative as signed 32-bit numbers, and 0x80000000 * 4 wraps to 0 in 32
// bits, which would pass a plain size check. A count of 3 is an ordinary number that the data is
// too short for.
TEST_F(StreamedScriptFields, ACountTheDataCannotHoldReadsAsAnEmptyListAndFlagsTheReader)
{
    HeldCache cache(Sequences::GetScriptingClassStatic());
    for (uint32_t count : {0x80000000u, 0xFFFFFFFFu, 3u})
    {
        SCOPED_TRACE(count);
        ByteBuilder b;
        b.U32(count).F32(1).F32(2);  // 8 bytes where a count of 3 needs 12
        Sequences* s = NewScript<Sequences>();
        // Starts with one item, so an empty list afterwards shows that the old content was dropped
        // and not left in place.
        s->values = ListOf<float>({9});
        TestLog::ExpectError(kCorrupted);
        FieldsRead read = ReadFields<BinaryReadTransfer>(b.Get(), s, cache.cache);
        EXPECT_TRUE(read.outOfBounds);
        ASSERT_NE(s->values, nullptr);
        EXPECT_EQ(s->values->get_Count(), 0);
        // Capacity 0 shows that no item array was sized from the bad count.
        EXPECT_EQ(s->values->get_Capacity(), 0);
        ASSERT_NE(s->numbers, nullptr);  // read on, as zeros
        EXPECT_EQ(s->numbers->get_Length(), 0);
    }
}
}  // namespace
}  // namespace FieldTests
