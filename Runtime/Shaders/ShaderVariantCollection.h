#pragma once
// ShaderVariantCollection (class 200): per shader, the variants a game will
// need (a keyword set and a pass light mode each). Warming a collection up
// draws one degenerate triangle with every listed variant's pass, so that the
// variant's device program exists before a real frame needs it. Main thread.

#include <cstdint>
#include <map>

#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/StoredOrderVector.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class DynamicVBO;
class Shader;
namespace Shadron
{
class Pass;
}

class ShaderVariantCollection : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    struct VariantInfo
    {
        ShaderKeywordSet keywords;  // stored as text
        int32_t passType = 0;       // a light mode; others are not warmed up

        static const char* GetTypeString() { return "VariantInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    struct ShaderInfo
    {
        // In stored order, repeats kept.
        StoredOrderSet<VariantInfo, kMemShader> variants;

        static const char* GetTypeString() { return "ShaderInfo"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    // By the shader's instance ID; one entry per shader (the first one read).
    using ShaderMap =
        std::map<PPtr<Shader>, ShaderInfo, PPtrInstanceIDLess,
                 stl_allocator<std::pair<const PPtr<Shader>, ShaderInfo>, kMemShader>>;
    using VariantPassFunction = void (*)(Shader& shader, int subShaderIndex, Shadron::Pass& pass,
                                         const VariantInfo& variant, DynamicVBO& vertexBuffer,
                                         void* userData);

    explicit ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode);

    // Once in the collection's life: draws every listed variant's pass on the
    // current device, leaving keywords, matrices and the frame as they were.
    void WarmUp();
    bool IsWarmedUp() const { return m_WarmedUp; }
    // For every listed variant, the pass to draw it with: in the first
    // subshader within the LOD limit that has a pass of the light mode, its
    // first such pass, when that is a normal pass.
    void ForEachVariantPass(VariantPassFunction function, DynamicVBO& vertexBuffer, void* userData);

    ShaderMap m_Shaders;

protected:
    ~ShaderVariantCollection() override = default;

private:
    static void WarmUpVariantPass(Shader& shader, int subShaderIndex, Shadron::Pass& pass,
                                  const VariantInfo& variant, DynamicVBO& vertexBuffer,
                                  void* userData);

    bool m_WarmedUp = false;
};
