/*
 * Fixes the memory layout and the serialized form of the math value types. The layout is checked
 * at compile time with sizes and offsets, so a changed member stops the build. At run time each
 * Transfer is called with a recorder that collects the field names and the version, and the tests
 * compare them with literal lists. Two more tests cover the byte order of the packed colour and
 * the edges of a rectangle.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <type_traits>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Color.h"
#include "Foundation/Math/HalfConverter.h"
#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/SphericalHarmonicsL2.h"
#include "Foundation/Math/Tests/MathTestUtilities.h"
#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector4.h"

// The value types are stored and mirrored by the scripting layer: their
// layouts are fixed.
template <class T>
constexpr bool kPlainValue = std::is_trivially_copyable_v<T>&& std::is_standard_layout_v<T>&&
    std::is_trivially_default_constructible_v<T>;
// Each size is the number of floats times 4, which leaves no room for padding or a virtual table
// pointer: two floats make 8 bytes here, and the 27 coefficients further down make 108.
static_assert(kPlainValue<Vector2f> && sizeof(Vector2f) == 8);
static_assert(kPlainValue<Vector3f> && sizeof(Vector3f) == 12);
static_assert(kPlainValue<Vector4f> && sizeof(Vector4f) == 16);
static_assert(kPlainValue<Quaternionf> && sizeof(Quaternionf) == 16);
static_assert(offsetof(Quaternionf, w) == 12);
static_assert(kPlainValue<ColorRGBA> && sizeof(ColorRGBA) == 16);
static_assert(kPlainValue<ColorRGBA32> && sizeof(ColorRGBA32) == 4);
static_assert(kPlainValue<Rectf> && sizeof(Rectf) == 16 && offsetof(Rectf, height) == 12);
static_assert(kPlainValue<Matrix3x3f> && sizeof(Matrix3x3f) == 36);
static_assert(kPlainValue<Matrix4x4f> && sizeof(Matrix4x4f) == 64);
static_assert(kPlainValue<AABB> && sizeof(AABB) == 24 && offsetof(AABB, m_Extent) == 12);
static_assert(kPlainValue<MinMaxAABB> && sizeof(MinMaxAABB) == 24);
static_assert(kPlainValue<SphericalHarmonicsL2> && sizeof(SphericalHarmonicsL2) == 108);
// The offsets place m_Shift 512 bytes in and the flag 256 bytes after it, so growing a member in
// front of either one stops the build.
static_assert(offsetof(HalfConverter, m_Shift) == 512 &&
              offsetof(HalfConverter, m_Initialized) == 768);

namespace
{
// Takes the value by copy so that temporaries can be passed to Transfer. The version is written
// only if the caller asks for it.
template <class T>
std::vector<std::string> FieldNames(T value, int* version = nullptr)
{
    RecordingTransfer transfer;
    value.Transfer(transfer);
    if (version)
        *version = transfer.version;
    std::vector<std::string> names;
    for (const RecordingTransfer::Field& field : transfer.fields)
        names.push_back(field.name);
    return names;
}

using Names = std::vector<std::string>;

TEST(MathValueTypes, SerializedNames)
{
    EXPECT_EQ(FieldNames(Vector2f(1, 2)), (Names{"x", "y"}));
    EXPECT_EQ(FieldNames(Vector3f(1, 2, 3)), (Names{"x", "y", "z"}));
    EXPECT_EQ(FieldNames(Vector4f(1, 2, 3, 4)), (Names{"x", "y", "z", "w"}));
    EXPECT_EQ(FieldNames(Quaternionf(1, 2, 3, 4)), (Names{"x", "y", "z", "w"}));
    EXPECT_EQ(FieldNames(ColorRGBA(1, 2, 3, 4)), (Names{"r", "g", "b", "a"}));
    int version = 0;
    EXPECT_EQ(FieldNames(Rectf(1, 2, 3, 4), &version), (Names{"x", "y", "width", "height"}));
    EXPECT_EQ(version, 2);
    EXPECT_EQ(FieldNames(ColorRGBA32(1, 2, 3, 4), &version), (Names{"rgba"}));
    EXPECT_EQ(version, 2);
    // The packed colour reports the same type name as the data expects for a colour, without the
    // 32 of the C++ type.
    EXPECT_STREQ(ColorRGBA32::GetTypeString(), "ColorRGBA");
    EXPECT_STREQ(Quaternionf::GetTypeString(), "Quaternionf");
    EXPECT_STREQ(Rectf::GetTypeString(), "Rectf");
}

// As one little-endian word, red is the low byte and alpha the high byte, and
// the transfer of the word round-trips the bytes.
TEST(MathValueTypes, Color32Word)
{
    ColorRGBA32 color(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(color.AsUInt32(), 0x44332211u);
    EXPECT_EQ(ColorRGBA32::FromUInt32(0xAABBCCDD), ColorRGBA32(0xDD, 0xCC, 0xBB, 0xAA));

    // Acts as a reading transfer: it replaces the word it is given. Storing 0x01020304 must change
    // the colour's bytes, and the low byte 4 ends up in red.
    struct WordWriter
    {
        void SetVersion(int) {}
        void Transfer(uint32_t& word, const char*) { word = 0x01020304; }
    } writer;
    color.Transfer(writer);
    EXPECT_EQ(color, ColorRGBA32(4, 3, 2, 1));
}

// A rectangle holds its lower edges and not its upper ones.
TEST(MathValueTypes, RectContainsIsHalfOpen)
{
    // Covers x from 10 up to 40 and y from 20 up to 60. The point (25, 40) is inside, but (40, 30)
    // is on the upper x edge and so outside.
    const Rectf rect(10, 20, 30, 40);
    const struct
    {
        Vector2f point;
        bool inside;
    } cases[] = {
        {{10, 20}, true},  {{39.99f, 59.99f}, true}, {{25, 40}, true},      {{40, 30}, false},
        {{20, 60}, false}, {{9.99f, 30}, false},     {{20, 19.99f}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    // With a width of 0 no x satisfies 5 <= x < 5, so even a point on the left edge is outside.
    EXPECT_FALSE(Rectf(5, 5, 0, 10).Contains(Vector2f(5, 6)));
}
}  // namespace
