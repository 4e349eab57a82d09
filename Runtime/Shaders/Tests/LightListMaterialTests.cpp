// On the deferred paths the light lists leave out renderers whose materials
// are all opaque and whose shaders have the path's deferred pass.

#include <gtest/gtest.h>

#include <vector>

#include "Foundation/Threads/JobQueue.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/ObjectLightLists.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"

namespace
{
// A pass of a light mode with the programs this device runs.
#define TEST_PASS(mode)                                                                            \
    " Pass { Tags { \"LightMode\"=\"" mode "\" }"                                                  \
    " Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 " mode " vertex\" } }"                    \
    " Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 " mode " fragment\" } } }"

// The error shader, and so the shared internal material, has a deferred pass.
const char* const kErrorShader =
    "Shader \"Hidden/Test Error\" { SubShader {" TEST_PASS("Deferred") "} }";
// Carries both passes, so the forward pass beside the deferred one must not bring a list back on
// the deferred path.
const char* const kDeferred =
    "Shader \"Test/Deferred\" { SubShader {" TEST_PASS("Deferred") TEST_PASS("ForwardBase") "} }";
const char* const kPrePass = "Shader \"Test/PrePass\" { SubShader {" TEST_PASS("PrePassBase") "} }";
const char* const kForward = "Shader \"Test/Forward\" { SubShader {" TEST_PASS("ForwardBase") "} }";
// Has the deferred pass, but its queue is transparent, so the pass alone must not be enough to
// leave the renderer out.
const char* const kDeferredTransparent = "Shader \"Test/DeferredTransparent\" { SubShader { Tags { "
                                         "\"Queue\"=\"Transparent\" }" TEST_PASS("Deferred") "} }";

class MaterialRenderer : public BaseRenderer
{
public:
    explicit MaterialRenderer(std::vector<PPtr<Material>> materials)
        : m_Materials(std::move(materials))
    {
    }
    void Render(int, const ChannelAssigns&) override {}
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // The index is not checked and must lie in 0 to GetMaterialCount() - 1. An empty PPtr is a
    // valid entry and stands for a missing material.
    PPtr<Material> GetMaterialID(int index) const override { return m_Materials[size_t(index)]; }
    int GetLayer() const override { return 0; }
    void UpdateTransformInfo() override {}

private:
    std::vector<PPtr<Material>> m_Materials;
};

class LightListMaterialTest : public ::testing::Test
{
protected:
    LightListMaterialTest() { CreateJobQueue(2); }
    // The body runs before the members are destroyed, so the materials go while the device and the
    // shader scope still exist. The shared pointers are forgotten last, because the shared
    // internal material may be among the objects just destroyed.
    ~LightListMaterialTest() override
    {
        DestroyJobQueue();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        Material::ForgetSharedMaterials();
    }

    PPtr<Material> NewMaterial(Shader* shader)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        return PPtr<Material>(material);
    }

    // Whether the node of each renderer got a list entry on the path.
    std::vector<int> LightCounts(int path, std::vector<MaterialRenderer>& renderers)
    {
        // A single directional light whose mask covers every layer means each renderer's count can
        // only be 0 or 1, which reads as "left out" or "listed".
        TestLights made;
        Light& light = made.New();
        light.SetType(kLightDirectional);
        ActiveLights lights;
        ActiveLight record{};
        record.light = &light;
        record.cullingMask = ~0u;
        record.importanceBase = 1.0f;
        lights.lights.push_back(record);
        // Has to agree with the vector above, which holds exactly one directional light.
        lights.groupCounts[kDirectionalLights] = 1;

        dynamic_array<VisibleNode> nodes(kMemCulling);
        for (MaterialRenderer& r : renderers)
        {
            VisibleNode node{};
            // Points into the caller's vector, which must not grow or move while the nodes are in
            // use.
            node.renderer = &r;
            nodes.push_back(node);
        }
        dynamic_array<LightPair> pairs(kMemCulling);
        dynamic_array<int> offsets(kMemCulling);
        JobFence fence;
        PrepareObjectLightLists(fence, path, nodes, lights, pairs, offsets);
        // The lists may still be in the making until the fence is synced, so neither the offsets
        // nor the locals handed to the call may be read or released before this.
        SyncJobFence(fence);
        std::vector<int> counts;
        // Offsets hold one more entry than there are nodes: 0, 0, 1 gives the counts 0 and 1.
        // Writing i + 1 on the left keeps an empty array from wrapping the unsigned size.
        for (size_t i = 0; i + 1 < offsets.size(); ++i)
            counts.push_back(offsets[i + 1] - offsets[i]);
        return counts;
    }

    GraphicsCapsScope m_Caps;
    // Members are initialised in declaration order, so the capability is on before the device and
    // the shader scope are made.
    bool m_DeferredShading = (GetGraphicsCaps().supportsDeferredShadingPath = true);
    PassTestDevice m_Device;
    ShaderAssetScope m_Scope{kErrorShader};
    std::vector<Object*> m_Objects;
};

TEST_F(LightListMaterialTest, OpaqueMaterialsWithThePathsPassNeedNoList)
{
    const PPtr<Material> deferred = NewMaterial(m_Scope.Add(kDeferred));
    const PPtr<Material> prePass = NewMaterial(m_Scope.Add(kPrePass));
    const PPtr<Material> forward = NewMaterial(m_Scope.Add(kForward));
    const PPtr<Material> transparent = NewMaterial(m_Scope.Add(kDeferredTransparent));
    // The order here is the column order of the expected counts. On the deferred path {deferred,
    // forward} gets 1, since one material without the pass is enough to need a list. The empty
    // reference gets 0 there and 1 on the pre-pass path, because the error shader has a Deferred
    // pass but no PrePassBase pass.
    std::vector<MaterialRenderer> renderers = {
        MaterialRenderer({deferred}),          MaterialRenderer({prePass}),
        MaterialRenderer({forward}),           MaterialRenderer({transparent}),
        MaterialRenderer({deferred, forward}), MaterialRenderer({PPtr<Material>()}),
    };
    // Fetched before the first LightCounts call and recorded, so that the destructor frees it with
    // the other materials.
    m_Objects.push_back(Material::GetSharedInternalMaterial());

    struct Case
    {
        int path;
        std::vector<int> counts;
    } cases[] = {
        {kRenderPathDeferred, {0, 1, 1, 1, 1, 0}},
        {kRenderPathPrePass, {1, 0, 1, 1, 1, 1}},
        {kRenderPathForward, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LightCounts(c.path, renderers), c.counts) << c.path;
}
}  // namespace
