#pragma once
// A test renderer that draws nothing, with a box the test sets, registered
// under the legacy particle renderer's row; it counts its transform refreshes
// and becoming invisible, and lists the renderers updated. Each test program
// that uses it says TAVIX_IMPLEMENT_CLASS(TestBoxRenderer) once.

#include <vector>

#include "Runtime/Graphics/Renderer.h"

class TestBoxRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = ClassID(ParticleRenderer);
    static void RegisterClassInfo();
    static void InitializeClass() {}
    static void CleanupClass() {}
    int GetClassIDVirtual() const override { return kClassID; }

    TestBoxRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
        : Renderer(kRendererSkinnedMesh, label, mode)
    {
    }
    void Render(int, const ChannelAssigns&) override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = localBox; }
    void UpdateTransformInfo() override
    {
        ++transformUpdates;
        Renderer::UpdateTransformInfo();
    }
    void UpdateRenderer() override
    {
        s_Updated.push_back(this);
        Renderer::UpdateRenderer();
    }
    void RendererBecameInvisible() override
    {
        ++invisibleCalls;
        Renderer::RendererBecameInvisible();
    }

    int transformUpdates = 0;
    int invisibleCalls = 0;
    AABB localBox{Vector3f(0, 0, 0), Vector3f(1, 1, 1)};
    inline static std::vector<TestBoxRenderer*> s_Updated;
};
