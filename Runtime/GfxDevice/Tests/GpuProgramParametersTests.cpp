/*
 * Checks how a shader program's parameter lists are collected, sorted, looked up and written out
 * as one block of value bytes. The tests add parameters, in most cases through the fixture's
 * shared members, then read the lists directly or let PrepareValues fill a buffer from a property
 * sheet, the global sheet and the current device's built-in values. Expected sizes and offsets are
 * worked out by hand from the byte layout, so a change to that layout breaks them on purpose. The
 * current device matters as well, because its renderer decides how buffer parameters are stored.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
int ID(const char* name)
{
    return FastPropertyName::NameToIndex(name);
}

// A null device as the current one, of a renderer the test chooses.
class ParamsDevice : public NullGfxDevice
{
public:
    void SetRenderer(int renderer) { m_Renderer = renderer; }
};

// Googletest builds a new fixture for each test, so the lists start empty every time. The device
// is a member of the fixture, so TearDown has to clear the global pointer before the fixture is
// destroyed and the pointer dangles.
class GpuProgramParametersTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&device); }
    void TearDown() override { SetGfxDevice(nullptr); }

    ParamsDevice device;
    GpuProgramParameters params;
    UsedNameSet used;
};

// Copies the object's raw memory, so T has to be trivially copyable, and the result is in the byte
// order of the machine running the test.
template <class T>
void Append(std::vector<uint8_t>& bytes, const T& value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(value));
}

// Matrices and arrays carry a count of floats in front of their data: 4 bytes holding 16, then 64
// bytes of floats, 68 in all.
void AppendMatrix(std::vector<uint8_t>& bytes, const Matrix4x4f& matrix)
{
    Append(bytes, int32_t(16));
    Append(bytes, matrix.m_Data);
}
}  // namespace

// Built-in per-draw matrices bypass the value list: they take up no value bytes, are not entered
// in the used names and can't be found by name. What remains of them is the offset, column count
// and constant buffer name in a fixed slot.
TEST_F(GpuProgramParametersTest, APerDrawMatrixOnlyFillsItsSlot)
{
    params.AddMatrixParam(64, 0, "glstate_matrix_mvp", 4, 4, -1, &used);
    params.AddMatrixParam(128, 0, "_Object2World", 4, 3, -1, &used);
    params.Finalize();
    EXPECT_TRUE(params.GetValueParams().empty());
    EXPECT_EQ(params.ValueBytes(), 0u);
    EXPECT_EQ(used.Count(), 0u);
    EXPECT_EQ(params.FindValueParam(ID("glstate_matrix_mvp")), nullptr);
    const PerDrawMatrixSlot* slots = params.GetPerDrawMatrixSlots();
    int mvp = -1, objectToWorld = -1;
    ASSERT_TRUE(BuiltinParamNames::FindPerDrawMatrix("glstate_matrix_mvp", mvp));
    ASSERT_TRUE(BuiltinParamNames::FindPerDrawMatrix("_Object2World", objectToWorld));
    EXPECT_EQ(slots[mvp].offset, 64);
    EXPECT_EQ(slots[objectToWorld].offset, 128);
    EXPECT_EQ(slots[objectToWorld].columns, 3);
    EXPECT_EQ(slots[objectToWorld].constantBufferName, -1);
    // Looks for a slot neither matrix took. With two slots taken the search ends at index 2 at the
    // latest, and an untouched slot is recognised by its offset of -1.
    int unused = 0;
    while (unused == mvp || unused == objectToWorld)
        ++unused;
    EXPECT_EQ(slots[unused].offset, -1);
}

TEST_F(GpuProgramParametersTest, FinalizeSortsByNameAndIndexesEveryList)
{
    const int a = ID("_GpuSortA"), b = ID("_GpuSortB"), c = ID("_GpuSortC");
    // The expected order below rests on these IDs rising in the order the names were looked up, so
    // the test stops here if they don't.
    ASSERT_TRUE(a < b && b < c);
    int buffer = params.AddConstantBuffer(ID("_GpuSortBuffer"), 64, 0);
    params.AddVectorParam(0, 0, 4, "_GpuSortC", -1, nullptr);
    params.AddVectorParam(16, 0, 4, "_GpuSortA", -1, nullptr);
    params.AddVectorParam(32, 0, 4, "_GpuSortB", -1, nullptr);
    // The same name is added a second time, now inside a constant buffer. It must go into that
    // buffer's own list, which is why the plain list below still holds just three names.
    params.AddVectorParam(48, 0, 4, "_GpuSortA", buffer, nullptr);
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kChanged);
    params.Finalize();
    EXPECT_EQ(params.GetState(), GpuProgramParameters::kFinalized);

    std::vector<int> names;
    for (const auto& p : params.GetValueParams())
        names.push_back(p.nameID);
    EXPECT_EQ(names, (std::vector<int>{a, b, c}));
    std::vector<uint64_t> index(params.GetNameIndex().begin(), params.GetNameIndex().end());
    // An index entry holds the name in its low 32 bits, the constant buffer from bit 32 and the
    // position within that buffer's list from bit 48. For example, "_GpuSortC" sorts to position 2
    // outside any buffer, giving c | own | 2 << 48. The buffer's "_GpuSortA" is first in buffer 0,
    // so both upper parts are zero.
    const uint64_t own = uint64_t(GpuProgramParameters::kNoConstantBuffer) << 32;
    EXPECT_EQ(index, (std::vector<uint64_t>{uint64_t(a) | own, uint64_t(a) | 0,  // the buffer's a
                                            uint64_t(b) | own | (1ull << 48),
                                            uint64_t(c) | own | (2ull << 48)}));

    // Starts at -2 so that the -1 checked below, meaning outside any constant buffer, can only
    // have been written by the lookup.
    int inBuffer = -2;
    const auto* found = params.FindValueParam(c, &inBuffer);
    ASSERT_NE(found, nullptr);
    // Offset 0 belongs to the vector added first, so sorting moved the whole entry to the end and
    // not just its name.
    EXPECT_EQ(found->offset, 0);
    EXPECT_EQ(inBuffer, -1);
    EXPECT_EQ(params.FindValueParam(ID("_GpuSortMissing")), nullptr);
}

TEST_F(GpuProgramParametersTest, ValueBytesAndUsedNames)
{
    params.AddVectorParam(0, 0, 4, "_GpuBytesVector", -1, &used);
    params.AddVectorParam(16, 0, 4, "_GpuBytesArray", -1, &used, 4);
    params.AddMatrixParam(80, 0, "_GpuBytesMatrix", 4, 4, -1, &used);
    params.AddTextureParam(0, 0, "_GpuBytesTexture", kTexDim2D, &used);
    params.AddVectorParam(0, 0, 4, "_GpuBytesVector", -1, &used);  // again: no new bytes
    params.AddVectorParam(0, 0, 4, "tavix_LODFade", -1, &used);    // built-in: not kept
    // The terms follow the calls above: vector 16, array 4 + 4 * 16 = 68, matrix 68, texture 16,
    // then 16 each for the repeated vector and the built-in one. Those last two still need room in
    // the values, although the set of used names leaves them out.
    EXPECT_EQ(params.ValueBytes(), 16u + 68u + 68u + 16u + 16u + 16u);
    EXPECT_EQ(used.Count(), 4u);
    EXPECT_EQ(used.GetByteTotal(), 16u + 68u + 68u + 16u);
    EXPECT_FALSE(used.Contains(ID("tavix_LODFade")));
    // Elsewhere -1 stands for no name, but the set has to store it like any other key and can't
    // treat it as an empty entry.
    used.Add(-1, 8);
    EXPECT_TRUE(used.Contains(-1));

    params.Finalize();
    const auto* array = params.FindValueParam(ID("_GpuBytesArray"));
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->arraySize, 4);
    EXPECT_EQ(params.FindTextureParam(ID("_GpuBytesTexture"), kTexDim2D)->unit, 0);
    // A texture is matched by name and dimension together, so the right name with the wrong
    // dimension finds nothing.
    EXPECT_EQ(params.FindTextureParam(ID("_GpuBytesTexture"), kTexDimCube), nullptr);
}

// Either a size above 1 or a "[0]" suffix makes an array. The suffix needs at least one character
// in front of it, so "a[0]" counts and "[0]" alone does not, and "[1]" is no array suffix.
TEST(GpuProgramParameters, IsArrayParamName)
{
    const struct
    {
        const char* name;
        int arraySize;
        bool array;
    } cases[] = {
        {"_Colors[0]", 1, true}, {"a[0]", 1, true},    {"[0]", 1, false},
        {"_Colors", 1, false},   {"_Colors", 2, true}, {"_Colors[1]", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsArrayParamName(c.name, std::strlen(c.name), c.arraySize), c.array) << c.name;
}

// On GLES the list position is the buffer index, so adding index 2 first makes three entries and
// the gap at 1 is filled with -1. The gap still takes its 8 bytes: 3 * 8 = 24.
TEST_F(GpuProgramParametersTest, BufferParamsSitAtTheirIndexOnGLES)
{
    device.SetRenderer(kGfxRendererOpenGLES3x);
    params.AddBufferParam(2, "_GpuBufferTwo", nullptr, 7);
    params.AddBufferParam(0, "_GpuBufferZero", nullptr, 5);
    ASSERT_EQ(params.GetBufferParams().size(), 3u);
    EXPECT_EQ(params.GetBufferParams()[0].nameID, ID("_GpuBufferZero"));
    EXPECT_EQ(params.GetBufferParams()[1].nameID, -1);
    EXPECT_EQ(params.GetBufferParams()[1].value, -1);
    EXPECT_EQ(params.GetBufferParams()[2].value, 7);
    EXPECT_EQ(params.ValueBytes(), 24u);

    GpuProgramParameters appended;
    // The second set was constructed while the device still reported GLES, so the layout must be
    // chosen when a parameter is added. On Metal the entries simply follow each other in the order
    // of the calls, giving 2 * 8 = 16 bytes.
    device.SetRenderer(kGfxRendererMetal);
    appended.AddBufferParam(2, "_GpuBufferTwo", nullptr, 7);
    appended.AddBufferParam(0, "_GpuBufferZero", nullptr, 5);
    ASSERT_EQ(appended.GetBufferParams().size(), 2u);
    EXPECT_EQ(appended.GetBufferParams()[0].index, 2);
    EXPECT_EQ(appended.ValueBytes(), 16u);
}

// A slot has to identify its constant buffer by the full name and the full size. The names 5 and
// 65541 agree in their low sixteen bits, and a size of 65536 shifted left by 16 vanishes in 32
// bits, leaving it equal to the empty buffer of the same name. The differing bind indices 0 to 3
// show which buffer was really found.
TEST_F(GpuProgramParametersTest, APerDrawSlotFindsItsConstantBufferByWholeNameAndSize)
{
    // Packed as name | size << 16 in 32 bits, each pair would meet.
    const int lowName = params.AddConstantBuffer(5, 256, 0);
    const int highName = params.AddConstantBuffer(65536 + 5, 256, 1);
    const int bigBuffer = params.AddConstantBuffer(7, 65536, 2);
    const int emptyBuffer = params.AddConstantBuffer(7, 0, 3);
    const auto& buffers = params.GetConstantBuffers();
    for (int buffer : {highName, lowName, bigBuffer, emptyBuffer})
    {
        // Works on a copy so that each round fills a per-draw slot that is still unused.
        GpuProgramParameters set = params;
        set.AddMatrixParam(128, 0, "glstate_matrix_mvp", 4, 4, buffer, nullptr);
        const PerDrawMatrixSlot& slot = set.GetPerDrawMatrixSlots()[0];
        EXPECT_EQ(slot.offset, 128);
        const auto* found = set.FindConstantBuffer(slot);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->bindIndex, buffers[size_t(buffer)].bindIndex);
    }
}

// Follows each value to its source: the sheet, the global sheet, the device's built-ins or an
// identity default. The parameters are added in a different order from their IDs and Finalize is
// never called, yet the bytes are expected in ID order, so PrepareValues must not depend on the
// caller having finalized.
TEST_F(GpuProgramParametersTest, PreparedValuesAndTheirPatches)
{
    // Names in the order their IDs sort: the built-in float comes last.
    const int vector = ID("_GpuPrepVector");    // sheet
    const int matrix = ID("_GpuPrepMatrix");    // global sheet
    const int array = ID("_GpuPrepArray");      // nowhere: identity
    const int texture = ID("_GpuPrepTexture");  // sheet
    const int buffer = ID("_GpuPrepBuffer");    // global sheet
    const int lodFade = ID("tavix_LODFade");    // built-in
    params.AddVectorParam(0, 0, 1, "tavix_LODFade", -1, nullptr);
    params.AddVectorParam(0, 0, 4, "_GpuPrepArray", -1, nullptr, 4);
    params.AddMatrixParam(0, 0, "_GpuPrepMatrix", 4, 4, -1, nullptr);
    params.AddVectorParam(0, 0, 4, "_GpuPrepVector", -1, nullptr);
    params.AddTextureParam(0, 0, "_GpuPrepTexture", kTexDim2D, nullptr);
    params.AddBufferParam(0, "_GpuPrepBuffer", nullptr, 0);

    Shadron::PropertySheet sheet;
    ShaderGlobalState global;
    sheet.SetVector(vector, Vector4f(1, 2, 3, 4));
    Matrix4x4f m;
    for (int i = 0; i < 16; ++i)
        m.m_Data[i] = float(100 + i);
    global.globalProperties.SetMatrix(matrix, m);
    sheet.SetTextureWithSize(texture, 77, 16, 16, 1.0f / 16, 1.0f / 16, 1, 1);
    global.globalProperties.SetBuffer(buffer, 9);
    device.GetBuiltinVector(kShaderVecLODFade) = Vector4f(0.5f, 7, 7, 7);

    std::vector<uint8_t> golden;
    Append(golden, Vector4f(1, 2, 3, 4));
    AppendMatrix(golden, m);
    Matrix4x4f identity;
    identity.SetIdentity();
    AppendMatrix(golden, identity);
    // A one-component value still takes a full 16 bytes. Only x is taken from the built-in vector,
    // so its three sevens must come out as zeros.
    Append(golden, Vector4f(0.5f, 0, 0, 0));
    TextureBinding binding;
    binding.texture = 77;
    binding.flags = kTexDim2D;
    Append(golden, binding);
    Append(golden, uint64_t(9));
    // Vector 16, matrix 68, array 68, float 16, texture 16 and buffer 8 make 192.
    ASSERT_EQ(golden.size(), 192u);
    EXPECT_EQ(params.ValueBytes(), 192u);

    // The 0xEE filling exposes any byte PrepareValues leaves unwritten, such as the unused
    // components of the float.
    std::vector<uint8_t> plain(192, 0xEE), patched(192, 0xEE);
    // Starts as true so that the check below proves the call clears it.
    bool missing = true;
    uint8_t* end =
        params.PrepareValues(&sheet, &global, plain.data(), plain.data(), nullptr, &missing);
    EXPECT_EQ(end, plain.data() + 192);
    EXPECT_FALSE(missing);
    EXPECT_EQ(plain, golden);

    PatchSet patches;
    // Asking for patches must not change the bytes written, so the same golden buffer applies.
    params.PrepareValues(&sheet, &global, patched.data(), patched.data(), &patches, &missing);
    EXPECT_EQ(patched, golden);
    // Only values of the global sheet, the built-ins and defaults are patched.
    const auto& matrices = patches.Get(PatchSet::kMatrix);
    ASSERT_EQ(matrices.size(), 2u);
    EXPECT_EQ(matrices[0].nameID, matrix);
    EXPECT_EQ(matrices[0].source, global.globalProperties.FindMatrix(matrix));
    // Patch offsets point at the start of the value, count included: the matrix follows the
    // 16-byte vector, and the array follows at 16 + 68 = 84. The array has no source because
    // nothing supplied it and the identity was written.
    EXPECT_EQ(matrices[0].offset, 16u);
    EXPECT_EQ(matrices[1].nameID, array);
    EXPECT_EQ(matrices[1].source, nullptr);
    EXPECT_EQ(matrices[1].offset, 84u);
    const auto& floats = patches.Get(PatchSet::kFloat);
    ASSERT_EQ(floats.size(), 1u);
    EXPECT_EQ(floats[0].nameID, lodFade);
    EXPECT_EQ(floats[0].source, &device.GetBuiltinVector(kShaderVecLODFade).x);
    EXPECT_EQ(floats[0].offset, 152u);
    const auto& buffers = patches.Get(PatchSet::kBuffer);
    ASSERT_EQ(buffers.size(), 1u);
    EXPECT_EQ(buffers[0].source, global.globalProperties.FindBuffer(buffer));
    EXPECT_EQ(buffers[0].offset, 184u);
    // The vector and the texture came from the sheet, so neither leaves a patch.
    EXPECT_TRUE(patches.Get(PatchSet::kVector).empty());
    EXPECT_TRUE(patches.Get(PatchSet::kTexture).empty());

    // A texture nothing binds is reported.
    GpuProgramParameters unbound;
    unbound.AddTextureParam(0, 0, "_GpuPrepNoTexture", kTexDimCube, nullptr);
    uint8_t bytes[16];
    patches.Clear();
    EXPECT_EQ(patches.Count(), 0u);
    unbound.PrepareValues(&sheet, &global, bytes, bytes, &patches, &missing);
    EXPECT_TRUE(missing);
    ASSERT_EQ(patches.Get(PatchSet::kTexture).size(), 1u);
    // The patch is kept even with no source, so the place of the unbound texture is still
    // recorded.
    EXPECT_EQ(patches.Get(PatchSet::kTexture)[0].source, nullptr);
}

TEST_F(GpuProgramParametersTest, AVectorOfFourFloatPropertiesPatchesItsNonLiteralParts)
{
    Shadron::PropertySheet sheet;
    ShaderGlobalState global;
    const int fromSheet = ID("_GpuPatchSheet"), fromGlobal = ID("_GpuPatchGlobal");
    sheet.SetFloat(fromSheet, 1);
    global.globalProperties.SetFloat(fromGlobal, 2);
    // One name per component, with -1 marking a literal that needs no patch. The component found
    // in the sheet needs none either, which leaves components 0 and 3 at 32 + 0 * 4 = 32 and 32 +
    // 3 * 4 = 44.
    const int names[4] = {fromGlobal, -1, fromSheet, ID("tavix_LODFade")};
    PatchSet patches;
    EXPECT_EQ(patches.AddVectorPatch(&sheet, &global, names, 32), 2);
    const auto& floats = patches.Get(PatchSet::kFloat);
    ASSERT_EQ(floats.size(), 2u);
    EXPECT_EQ(floats[0].offset, 32u);
    EXPECT_EQ(floats[0].source, global.globalProperties.FindFloat(fromGlobal));
    EXPECT_EQ(floats[1].offset, 44u);
    // The results tell whether a patch was added: not for a float the sheet supplies, but yes for
    // a texture found nowhere, which brings the count to 3.
    EXPECT_FALSE(patches.AddFloatPatch(&sheet, &global, fromSheet, 0));
    EXPECT_TRUE(patches.AddTexturePatch(&sheet, &global, ID("_GpuPatchNoTexture"), kTexDim2D, 8));
    EXPECT_EQ(patches.Count(), 3u);
}
