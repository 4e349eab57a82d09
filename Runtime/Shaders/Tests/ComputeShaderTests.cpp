/*
 * Checks compute shaders in three stages: the bytes and type tree of their stored form, the choice
 * of a variant for a renderer and level, and the programs and constant buffers built after
 * loading. Small builders make variants, kernels and resources, and ComputeTestDevice stands as
 * the current device, counting what is created and destroyed. Loading through OnAfterLoad picks
 * the variant, has the device resolve its resources, and then fills the kernel states and buffer
 * layout that the tests read. The device must be declared before the shader holder so that it
 * outlives the shader.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// A current recording device of a chosen renderer whose compute programs and
// constant buffers are counted while they live. Its resolve step can add a
// constant buffer to the variant, as the OpenGL ES device does from the
// linked program.
class ComputeTestDevice : public RecordingGfxDevice
{
public:
    explicit ComputeTestDevice(int renderer, int level = 0) : m_Previous(GetGfxDevicePtr())
    {
        // Renderer and level are set before the device becomes current, so nobody sees it half
        // configured.
        m_Renderer = renderer;
        GetGraphicsCaps().gles.contextLevel = level;
        SetGfxDevice(this);
    }
    ~ComputeTestDevice() override { SetGfxDevice(m_Previous); }

    GfxComputeProgram* CreateComputeProgram(const uint8_t* code, uint64_t size) override
    {
        RecordingGfxDevice::CreateComputeProgram(code, size);
        ++livePrograms;
        // The handle is just the address of a token, non-null and never used as a real program.
        // The first program gets token 1 and the eighth token 0; with more than eight alive,
        // handles would repeat.
        return reinterpret_cast<GfxComputeProgram*>(&programTokens[livePrograms % 8]);
    }
    void DestroyComputeProgram(GfxComputeProgram*& program) override
    {
        // The base call comes first so that it gets the handle before it is nulled. The count
        // relies on the handle still being set afterwards; a null handle is not counted.
        RecordingGfxDevice::DestroyComputeProgram(program);
        if (program != nullptr)
            --livePrograms;
        program = nullptr;
    }
    void ResolveComputeProgramResources(GfxComputeProgram* program, ComputeShaderKernel& kernel,
                                        ComputeShaderCBList& constantBuffers,
                                        ComputeShaderParamList& looseParams,
                                        bool resourcesResolved) override
    {
        RecordingGfxDevice::ResolveComputeProgramResources(program, kernel, constantBuffers,
                                                           looseParams, resourcesResolved);
        // Adds only to an empty list, so a stored list that was not cleared beforehand keeps the
        // linked buffer out. A size of 0 turns this off.
        if (linkedBufferSize != 0 && constantBuffers.empty())
        {
            ComputeShaderCB& added = constantBuffers.emplace_back();
            added.name.index = PropertyID("Linked");
            added.byteSize = linkedBufferSize;
        }
    }
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes,
                                      ComputeBufferID* outBuffers) override
    {
        RecordingGfxDevice::CreateComputeConstantBuffers(count, sizes, outBuffers);
        // Holds the sizes of the latest call only; a call with count 0 leaves it empty.
        createdSizes.assign(sizes, sizes + count);
        // The device's own numbers replace whatever the base call wrote. They start at 1, since 0
        // means no buffer when destroying.
        for (unsigned i = 0; i < count; ++i)
            outBuffers[i] = ++lastBuffer;
        liveBuffers += int(count);
    }
    void DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* buffers) override
    {
        RecordingGfxDevice::DestroyComputeConstantBuffers(count, buffers);
        // Zeroing each ID keeps a second destroy of the same array from being counted again.
        for (unsigned i = 0; i < count; ++i)
            if (buffers[i] != 0)
            {
                buffers[i] = 0;
                --liveBuffers;
            }
    }

    int livePrograms = 0;
    int liveBuffers = 0;
    // Byte size of the constant buffer the resolve step adds; 0 adds none.
    int linkedBufferSize = 0;
    ComputeBufferID lastBuffer = 0;
    std::vector<uint32_t> createdSizes;

private:
    // Declared as a member so that it exists before the constructor body changes the capabilities
    // and goes away only after the destructor body has put the old device back.
    GraphicsCapsScope m_Caps;
    GfxDevice* m_Previous;
    int programTokens[8] = {};
};

ComputeShaderVariant Variant(int renderer, int level)
{
    ComputeShaderVariant variant;
    variant.targetRenderer = renderer;
    variant.targetLevel = level;
    return variant;
}

// The code is copied as a pointer range, so leaving it out gives an empty range and a kernel
// without code.
ComputeShaderKernel Kernel(const char* name, std::vector<uint8_t> code = {})
{
    ComputeShaderKernel kernel;
    kernel.name.index = PropertyID(name);
    kernel.code.assign(code.data(), code.data() + code.size());
    return kernel;
}

// The generated name is derived, "Tex" giving "Tex_gen", so that a mix-up of the two names shows
// in the stored bytes.
ComputeShaderResource Resource(const char* name, int bindPoint, int secondary = 0)
{
    ComputeShaderResource resource;
    resource.name.index = PropertyID(name);
    resource.generatedName.index = PropertyID((std::string(name) + "_gen").c_str());
    resource.bindPoint = bindPoint;
    resource.secondaryBindPoint = secondary;
    return resource;
}

ComputeShaderCB Buffer(const char* name, int byteSize)
{
    ComputeShaderCB buffer;
    buffer.name.index = PropertyID(name);
    buffer.byteSize = byteSize;
    return buffer;
}

// Owns the shader as an engine object, which has to be made and destroyed through the object
// functions instead of new and delete.
struct ComputeShaderHolder
{
    ComputeShaderHolder() : shader(NewObjectOfClass<ComputeShader>()) {}
    ~ComputeShaderHolder() { DestroySingleObject(shader); }
    ComputeShader* operator->() const { return shader; }
    ComputeShader* shader;
};

TEST(ComputeShaderStoredForm, EmptyAndFullVariantsWriteTheirLayoutAndReadBack)
{
    ComputeShaderHolder shader;
    shader->SetName("Blur");
    // A shader without variants is just its name and a zero count.
    CheckObjectStoredForm(*shader.shader, [](ByteBuilder& b) { b.String("Blur").U32(0); });

    ComputeShaderVariant variant = Variant(kGfxRendererOpenGLES3x, 3);
    ComputeShaderKernel kernel = Kernel("CSMain", {7, 8, 9});
    // The numbers within each record differ, here bind points 1 and 2, so that two swapped fields
    // would change the bytes.
    kernel.cbs.push_back(Resource("Params", 1, 2));
    ComputeShaderBuiltinSampler sampler;
    sampler.sampler = 5;
    sampler.bindPoint = 6;
    kernel.builtinSamplers.push_back(sampler);
    kernel.outBuffers.push_back(Resource("Result", 3, 4));
    variant.kernels.push_back(kernel);
    ComputeShaderCB buffer = Buffer("Params", 32);
    ComputeShaderParam param;
    param.type = 1;
    param.offset = 16;
    param.arraySize = 2;
    param.rowCount = 3;
    param.colCount = 4;  // the name stays unset
    buffer.params.push_back(param);
    variant.constantBuffers.push_back(buffer);
    variant.resourcesResolved = true;
    shader->m_Variants.push_back(variant);

    CheckObjectStoredForm(
        *shader.shader,
        [](ByteBuilder& b)
        {
            // One variant follows, with renderer 11 (kGfxRendererOpenGLES3x) and level 3, then its
            // kernels.
            b.String("Blur").U32(1).I32(11).I32(3);
            b.U32(1).String("CSMain");
            b.U32(1).String("Params").String("Params_gen").I32(1).I32(2);
            b.U32(0);                // textures
            b.U32(1).I32(5).I32(6);  // built-in samplers
            b.U32(0);                // in buffers
            b.U32(1).String("Result").String("Result_gen").I32(3).I32(4);
            b.U32(3).U8(7).U8(8).U8(9).U8(0);  // code and its padding
            b.U32(1).String("Params").I32(32);
            // A name that was never set is written as the text "<noninit>", not as an empty
            // string.
            b.U32(1).String("<noninit>").I32(1).I32(16).I32(2).I32(3).I32(4);
            b.U8(1).U8(0).U8(0).U8(0);  // resolved, padded
        },
        true);

    TypeTree tree;
    GenerateObjectTypeTree(*shader.shader, tree, kNoTransferOptions);
    EXPECT_EQ(NodeAt(tree, "variants.Array.data"), "ComputeShaderVariant");
    EXPECT_EQ(NodeAt(tree, "variants.Array.data.kernels.Array.data.name"), "FastPropertyName");
    EXPECT_EQ(NodeAt(tree, "variants.Array.data.kernels.Array.data.name.name"), "string");
    uint32_t codeFlags = 0;
    EXPECT_EQ(NodeAt(tree, "variants.Array.data.kernels.Array.data.code", &codeFlags), "vector");
    // Only the hidden bit is compared, since the node may carry other flags too.
    EXPECT_EQ(codeFlags & kFieldHidden, uint32_t(kFieldHidden));
    EXPECT_EQ(NodeAt(tree, "variants.Array.data.kernels.Array.data.code.Array.data"), "UInt8");
    EXPECT_EQ(NodeAt(tree, "variants.Array.data.constantBuffers.Array.data.params.Array.data"),
              "ComputeShaderParam");
    EXPECT_EQ(NodeAt(tree, "variants.Array.data.resourcesResolved"), "bool");
}

TEST(ComputeShaderStoredForm, ListsTakeTheStoredCountAndNamesIntern)
{
    // Variant i gets level i, so the tests can tell which stored element ended up at which index.
    auto stream = [](int variants, const char* kernelName)
    {
        ByteBuilder b;
        b.String("").U32(uint32_t(variants));
        for (int i = 0; i < variants; ++i)
        {
            b.I32(16).I32(i).U32(1).String(kernelName);
            b.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);  // resources and code
            b.U32(0).U8(0).Align();
        }
        return b.Get();
    };
    ComputeShaderHolder shader;
    // Starts with more variants than the stream holds, so the read has to shrink the list from
    // three to two.
    shader->m_Variants.resize(3);
    shader->m_Variants[2].resourcesResolved = true;
    // The read returns the bytes it consumed; equality with the stream's size means nothing was
    // left over or misaligned.
    ASSERT_EQ(ReadObjectStream(stream(2, "NeverSeenKernelName"), *shader.shader),
              stream(2, "NeverSeenKernelName").size());
    ASSERT_EQ(shader->m_Variants.size(), 2u);
    EXPECT_EQ(shader->m_Variants[1].targetLevel, 1);
    // Both variants carry the same kernel text and must come back with one shared ID, and that ID
    // must give the text back.
    const int id = shader->m_Variants[0].kernels[0].name.index;
    EXPECT_NE(id, -1);
    EXPECT_EQ(shader->m_Variants[1].kernels[0].name.index, id);
    EXPECT_STREQ(FastPropertyName::GetName(id), "NeverSeenKernelName");

    // Growing appends zeroed variants.
    shader->m_Variants[0].resourcesResolved = true;
    // The list now grows from two to four. The flag set just before is stored as 0 in the stream,
    // so it must be overwritten in the reused first element.
    ReadObjectStream(stream(4, "K"), *shader.shader);
    ASSERT_EQ(shader->m_Variants.size(), 4u);
    EXPECT_EQ(shader->m_Variants[3].targetRenderer, 16);
    EXPECT_EQ(shader->m_Variants[3].targetLevel, 3);
    EXPECT_FALSE(shader->m_Variants[0].resourcesResolved);
}

TEST(ComputeShaderStoredForm, ATypeTreeWithoutResolvedFlagKeepsIt)
{
    ComputeShaderHolder shader;
    shader->m_Variants.push_back(Variant(16, 0));
    TypeTree full;
    GenerateObjectTypeTree(*shader.shader, full, kNoTransferOptions);
    // The stored tree lacks "resourcesResolved" (and its padding).
    TypeTree stored;
    // The root is copied by hand because AddChildNode needs an existing parent; the loop below
    // then starts at node 1.
    stored.GetNode(0) = full.GetNode(0);
    stored.SetTypeName(0, full.GetTypeName(0));
    stored.SetFieldName(0, full.GetFieldName(0));
    std::vector<int> parents = {0};
    for (int i = 1; i < full.GetNodeCount(); ++i)
    {
        const TypeTreeNode& node = full.GetNode(i);
        // Skipping one node is enough as the bool has no children; children of a skipped node
        // would end up under the wrong parent.
        if (std::string(full.GetFieldName(i)) == "resourcesResolved")
            continue;
        // parents holds the path from the root down to the last copied node. Cutting it to the
        // node's level leaves its parent at the back: level 1 keeps the root alone, level 2 keeps
        // two entries. This needs the nodes in depth-first order.
        parents.resize(size_t(node.level));
        int copy = stored.AddChildNode(parents.back());
        stored.GetNode(copy) = node;
        stored.SetTypeName(copy, full.GetTypeName(i));
        stored.SetFieldName(copy, full.GetFieldName(i));
        parents.push_back(copy);
    }
    ByteBuilder b;
    // An empty name, one variant with renderer 8 and level 2, and zero kernels and constant
    // buffers. No byte for the flag follows.
    b.String("").U32(1).I32(8).I32(2).U32(0).U32(0);
    // The variant count stays at 1, so the element is read in place and the flag can show whether
    // the absent field was left alone.
    shader->m_Variants[0].resourcesResolved = true;
    EXPECT_EQ(ReadObjectByTypeTree(stored, b.Get(), *shader.shader), b.Get().size());
    ASSERT_EQ(shader->m_Variants.size(), 1u);
    EXPECT_EQ(shader->m_Variants[0].targetRenderer, 8);
    EXPECT_TRUE(shader->m_Variants[0].resourcesResolved);
}

TEST(ComputeShaderVariants, TheRunningDeviceFindsItsBestFit)
{
    struct Case
    {
        const char* name;
        int renderer;
        int deviceLevel;
        std::vector<std::pair<int, int>> variants;  // renderer, level
        int chosen;                                 // index; the list's size when appended
    };
    // In the first row the device has level 3: levels 1 and 2 fit, 5 is too high, and the higher
    // of the two wins at index 1. For the desktop device at level 10, level 8 is taken but level 4
    // is not, even when it is the only one. On Metal the level plays no part in the match.
    const Case cases[] = {
        {"best level below the device's", 11, 3, {{11, 1}, {11, 2}, {11, 5}}, 1},
        {"equal levels: the first", 11, 3, {{11, 2}, {11, 2}}, 0},
        {"the exact level at once", 11, 3, {{11, 2}, {11, 3}, {11, 3}}, 1},
        {"nothing below: appended", 11, 3, {{11, 5}}, 1},
        {"other renderers are passed over", 11, 3, {{8, 2}, {17, 2}, {11, 1}}, 2},
        {"an ES device never takes a desktop level", 11, 3, {{11, 9}}, 1},
        {"a desktop device never takes an ES level", 17, 10, {{17, 4}, {17, 8}}, 1},
        {"a desktop device and only ES levels", 17, 10, {{17, 4}}, 1},
        {"Metal: the first of its renderer, any level", 16, 0, {{11, 2}, {16, 9}, {16, 0}}, 1},
        {"Metal without a variant", 16, 0, {{11, 2}}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ComputeTestDevice device(c.renderer, c.deviceLevel);
        ComputeShaderHolder shader;
        for (const auto& [renderer, level] : c.variants)
            shader->m_Variants.push_back(Variant(renderer, level));
        // The level argument is 0, yet the device's own level decides, as the appended variants
        // below show.
        ComputeShaderVariant& found = shader->FindVariant(ComputeShader::kRendererOfDevice, 0);
        // The index comes from pointer distance, with data() asked only after the search, because
        // appending may move the vector's storage.
        ASSERT_EQ(&found - shader->m_Variants.data(), c.chosen);
        // An index equal to the old count means that nothing fitted and a new variant was added:
        // empty, but marked with the device's renderer and level.
        if (size_t(c.chosen) == c.variants.size())
        {
            EXPECT_EQ(found.targetRenderer, c.renderer);
            EXPECT_EQ(found.targetLevel, c.deviceLevel);
            EXPECT_TRUE(found.kernels.empty());
        }
    }
}

TEST(ComputeShaderVariants, ARequestedOpenGLRendererMatchesExactly)
{
    // The current device is Metal while renderer 11 is asked for, which shows that an explicit
    // request does not depend on the device.
    ComputeTestDevice device(kGfxRendererMetal);
    ComputeShaderHolder shader;
    shader->m_Variants = {Variant(11, 1), Variant(11, 4)};
    EXPECT_EQ(&shader->FindVariant(11, 4), &shader->m_Variants[1]);
    // Level 1 would do for a running device of level 3, but a requested level has to match
    // exactly, so a third variant is appended. That can move the storage, so references taken
    // earlier must not be used after it.
    ComputeShaderVariant& added = shader->FindVariant(11, 3);
    EXPECT_EQ(shader->m_Variants.size(), 3u);
    EXPECT_EQ(added.targetLevel, 3);
}

TEST(ComputeShaderDevicePrograms, NoFittingVariantBuildsNothing)
{
    ComputeTestDevice device(kGfxRendererOpenGLES3x, 3);
    ComputeShaderHolder shader;
    // Level 5 is above the device's 3, so this variant and its kernel must be left unused.
    shader->m_Variants.push_back(Variant(11, 5));
    shader->m_Variants[0].kernels.push_back(Kernel("CSMain", {1}));
    shader->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(shader->m_Variants.size(), 2u);
    // The counts come from the appended empty variant, not from the stored one with its kernel.
    EXPECT_EQ(shader->GetKernelCount(), 0);
    EXPECT_EQ(shader->GetConstantBufferTotal(), 0);
    EXPECT_EQ(device.livePrograms, 0);
    EXPECT_TRUE(device.createdSizes.empty());
    // The device is still called once, with a count of zero.
    EXPECT_EQ(device.GetCalls("CreateComputeConstantBuffers").size(), 1u);
}

TEST(ComputeShaderDevicePrograms, KernelsGetTheirBindingsAndBuffersTheirLayout)
{
    ComputeTestDevice device(kGfxRendererMetal);
    ComputeShaderHolder shader;
    ComputeShaderVariant variant = Variant(16, 0);
    variant.constantBuffers = {Buffer("A", 16), Buffer("B", 64), Buffer("C", 32)};
    ComputeShaderKernel first = Kernel("First", {1, 2});
    // The kernel names its buffers in another order than the variant and includes one the variant
    // lacks.
    first.cbs = {Resource("C", 7), Resource("Missing", 9), Resource("A", 5)};
    first.textures = {Resource("Tex", 3)};
    ComputeShaderBuiltinSampler sampler;
    sampler.sampler = 2;
    sampler.bindPoint = 4;
    first.builtinSamplers = {sampler};
    first.inBuffers = {Resource("In", 1, 2)};
    first.outBuffers = {Resource("Out", 6, 8)};
    variant.kernels = {first, Kernel("Second")};
    shader->m_Variants.push_back(variant);

    shader->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(shader->GetKernelCount(), 2);
    const ComputeShaderKernelState& state = shader->GetKernelStates()[0];
    EXPECT_NE(state.program, nullptr);
    // Slots follow the variant's buffer order, not the kernel's. A is at index 0 and gets 5, B is
    // not used by the kernel and stays -1, C is at index 2 and gets 7. "Missing" matches no buffer
    // and leaves no trace, and the fourth slot lies past the list.
    EXPECT_EQ(std::vector<int>(state.cbBindPoints, state.cbBindPoints + 4),
              (std::vector<int>{5, -1, 7, -1}));
    EXPECT_EQ(state.textureBindPoints[0], 3);
    EXPECT_EQ(state.textureDimensions[0], 2);
    // Sampler and bind point share one word, the sampler in the upper 16 bits: 2 * 65536 + 4 =
    // 131076.
    EXPECT_EQ(state.builtinSamplers[0], (2u << 16) | 4u);
    EXPECT_EQ(state.inBufferBindPoints[0], 1);
    EXPECT_EQ(state.inBufferSecondBindPoints[0], 2);
    EXPECT_EQ(state.outBindPoints[0], 6);
    EXPECT_EQ(state.outSecondBindPoints[0], 8);
    EXPECT_EQ(state.outDimensions[0], 2);
    // A kernel that names no buffers must not inherit the first kernel's bindings.
    EXPECT_EQ(shader->GetKernelStates()[1].cbBindPoints[0], -1);

    // Each offset is the sum of the sizes before it: 0, then 16, then 16 + 64 = 80. The last 32
    // bytes bring the total to 112.
    EXPECT_EQ(std::vector<int>(shader->GetConstantBufferOffsets(),
                               shader->GetConstantBufferOffsets() + 3),
              (std::vector<int>{0, 16, 80}));
    EXPECT_EQ(shader->GetConstantBufferTotal(), 112);
    // The CPU-side copy starts zeroed over its full length.
    EXPECT_EQ(std::vector<uint8_t>(shader->GetConstantBufferData(),
                                   shader->GetConstantBufferData() + 112),
              std::vector<uint8_t>(112, 0));
    EXPECT_EQ(device.createdSizes, (std::vector<uint32_t>{16, 64, 32}));
    // The second kernel has no code but still goes through program creation.
    EXPECT_EQ(device.GetCalls("CreateComputeProgram").size(), 2u);
}

TEST(ComputeShaderDevicePrograms, OpenGLDevicesRebuildTheBufferListAndReloadsLeaveOneSet)
{
    ComputeTestDevice device(kGfxRendererOpenGLES3x, 3);
    device.linkedBufferSize = 48;
    ComputeShaderHolder shader;
    ComputeShaderVariant variant = Variant(11, 3);
    // This stored buffer must vanish on load, because on this renderer the list is rebuilt from
    // what the device reports.
    variant.constantBuffers = {Buffer("Stale", 16)};
    ComputeShaderKernel kernel = Kernel("CSMain", {1});
    // Refers to a buffer that exists only after the resolve step, so bind points have to be worked
    // out after it.
    kernel.cbs = {Resource("Linked", 2)};
    variant.kernels = {kernel, Kernel("Other")};
    shader->m_Variants.push_back(variant);

    // The second load must release what the first one made; otherwise the counts would rise to 4
    // programs and 2 buffers.
    for (int load = 0; load < 2; ++load)
    {
        shader->OnAfterLoad(kDidLoadFromDisk);
        EXPECT_EQ(device.livePrograms, 2);
        EXPECT_EQ(device.liveBuffers, 1);
    }
    // The device adds a buffer only to an empty list, so a single "Linked" entry shows that the
    // list was cleared before resolving.
    ASSERT_EQ(shader->m_Variants[0].constantBuffers.size(), 1u);
    EXPECT_STREQ(FastPropertyName::GetName(shader->m_Variants[0].constantBuffers[0].name),
                 "Linked");
    EXPECT_EQ(shader->GetKernelStates()[0].cbBindPoints[0], 2);
    EXPECT_EQ(shader->GetConstantBufferTotal(), 48);

    // Cleanup gives back the device's objects but keeps the kernel states, whose program is now
    // null and can still be read.
    shader->CleanupBeforeDestroy();
    EXPECT_EQ(device.livePrograms, 0);
    EXPECT_EQ(device.liveBuffers, 0);
    EXPECT_EQ(shader->GetKernelStates()[0].program, nullptr);
    // Dropping the states and the buffer layout is a separate step, which brings both counts to 0.
    shader->ClearRuntimeData();
    EXPECT_EQ(shader->GetKernelCount(), 0);
    EXPECT_EQ(shader->GetConstantBufferTotal(), 0);
}
}  // namespace
