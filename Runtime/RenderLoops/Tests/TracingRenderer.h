/*
 * Lets a test check the order and grouping of draw calls as plain strings. Single draws arrive
 * through Render and grouped ones through RenderBatch, and both append to a trace owned by the
 * caller, so renderers sharing one trace leave their entries in call order. The canBatch flag and
 * SetLightmap let a test steer what may be grouped.
 */
#pragma once
// A box renderer of half-size 0.5 with material slots for the render loop
// tests: its draws and batches go to a trace ("draw name", "draw name subset",
// "batch a b ...").

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Graphics/BatchRenderer.h"

class TracingRenderer : public BaseRenderer
{
public:
    TracingRenderer(std::vector<std::string>& trace, std::string name, const Vector3f& center,
                    std::vector<PPtr<Material>> materials)
        : BaseRenderer(kRendererMesh), m_Trace(trace), m_Name(std::move(name)), m_Center(center),
          m_Materials(std::move(materials))
    {
    }
    void Render(int subset, const ChannelAssigns&) override
    {
        // Subset 0 leaves the number out: a renderer named a gives "draw a" for subset 0 and "draw
        // a 2" for subset 2.
        m_Trace.push_back("draw " + m_Name + (subset != 0 ? " " + std::to_string(subset) : ""));
    }
    bool CanBatch() const override { return canBatch; }
    void RenderBatch(const BatchDescription& batch, const ChannelAssigns&) override
    {
        // The names come from the batch's instances, not from this object. The cast is unchecked,
        // so a batch may hold only TracingRenderer instances.
        std::string entry = "batch";
        for (int i = 0; i < batch.count; ++i)
            entry += " " + static_cast<TracingRenderer*>(batch.instances[i].renderer)->m_Name;
        m_Trace.push_back(entry);
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    PPtr<Material> GetMaterialID(int index) const override { return m_Materials[size_t(index)]; }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(m_Center);
        m_TransformInfo.worldAABB = AABB(m_Center, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.transformType = 0;
    }
    void SetSceneHandle(int handle) override { m_Handle = handle; }
    int GetHandle() const { return m_Handle; }
    void SetLightmap(int index) { SetLightmapIndexInt(index, 0); }

    bool canBatch = false;

private:
    // Held by reference: the trace must outlive the renderer.
    std::vector<std::string>& m_Trace;
    std::string m_Name;
    Vector3f m_Center;
    std::vector<PPtr<Material>> m_Materials;
    int m_Handle = -1;
};
