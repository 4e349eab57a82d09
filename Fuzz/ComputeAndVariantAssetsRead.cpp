// The stored forms of a shader variant collection and of a compute shader
// over untrusted bytes. The first byte picks the class (bit 2: the compute
// shader) and the reader (the rest modulo 3: native, byte-swapped, matched
// against the class's type tree); the rest is the stored form. Whatever the
// bytes, the reads end, what was read writes and reads back to the same
// bytes, and a compute shader builds and releases its device objects.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartClassesWithNullDevice();
    if (size == 0)
        return 0;
    const int reader = (data[0] & 3) % 3;
    if ((data[0] & 4) != 0)
    {
        ComputeShader* shader = FuzzNewObject<ComputeShader>();
        FuzzReadObject(reader, data + 1, size - 1, *shader, &FuzzNewObject<ComputeShader>);
        FuzzCheckRoundTrip(*shader);
        shader->OnAfterLoad(kDidLoadFromDisk);
        DestroySingleObject(shader);
    }
    else
    {
        auto* collection = FuzzNewObject<ShaderVariantCollection>();
        FuzzReadObject(reader, data + 1, size - 1, *collection,
                       &FuzzNewObject<ShaderVariantCollection>);
        FuzzCheckRoundTrip(*collection);
        DestroySingleObject(collection);
    }
    return 0;
}

// A collection of two shaders with keyword variants, and a compute shader
// with a kernel that uses a constant buffer, a texture and buffers.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzStartClassesWithNullDevice();
    auto* collection = FuzzNewObject<ShaderVariantCollection>();
    collection->SetName("Warm");
    using Variant = ShaderVariantCollection::VariantInfo;
    collection->m_Shaders[PPtr<Shader>(2)].variants = {
        Variant{ParseShaderKeywordSet("FOG_LINEAR SHADOWS_OFF"), 4}, Variant{{}, 0}};
    collection->m_Shaders[PPtr<Shader>(4)].variants = {Variant{ParseShaderKeywordSet("A"), 11}};
    const std::vector<uint8_t> variants = WriteObjectToBytes(*collection);
    DestroySingleObject(collection);

    auto* shader = FuzzNewObject<ComputeShader>();
    shader->SetName("Blur");
    ComputeShaderVariant& variant = shader->m_Variants.emplace_back();
    variant.targetRenderer = 11;
    variant.targetLevel = 3;
    ComputeShaderKernel& kernel = variant.kernels.emplace_back();
    kernel.name.index = FastPropertyName::NameToIndex("CSMain");
    auto resource = [](const char* name, int bindPoint)
    {
        ComputeShaderResource made;
        made.name.index = FastPropertyName::NameToIndex(name);
        made.generatedName.index = made.name.index;
        made.bindPoint = bindPoint;
        return made;
    };
    kernel.cbs = {resource("Params", 0)};
    kernel.textures = {resource("Source", 1)};
    kernel.builtinSamplers = {ComputeShaderBuiltinSampler{2, 1}};
    kernel.inBuffers = {resource("Input", 2)};
    kernel.outBuffers = {resource("Output", 3)};
    const uint8_t code[] = {'m', 'a', 'i', 'n', '('};
    kernel.code.assign(code, code + sizeof code);
    ComputeShaderCB& buffer = variant.constantBuffers.emplace_back();
    buffer.name.index = FastPropertyName::NameToIndex("Params");
    buffer.byteSize = 32;
    buffer.params.resize(2);
    buffer.params[1].offset = 16;
    variant.resourcesResolved = true;
    const std::vector<uint8_t> compute = WriteObjectToBytes(*shader);
    DestroySingleObject(shader);

    return {
        {"collection-native", FuzzJoin({0}, variants)},
        {"collection-swapped", FuzzJoin({1}, variants)},
        {"collection-type-tree", FuzzJoin({2}, variants)},
        {"compute-native", FuzzJoin({4}, compute)},
        {"compute-swapped", FuzzJoin({5}, compute)},
        {"compute-type-tree", FuzzJoin({6}, compute)},
    };
}
