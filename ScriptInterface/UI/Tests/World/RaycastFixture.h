#pragma once
// What the raycaster tests share: a camera-sized screen and 2D physics as a
// list of colliders along the ray.

#include <utility>
#include <vector>

#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/ObjectModel/IPhysics2D.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"

// 2D colliders on layer 0 hit in list order at given points and fractions of
// the reach; the receiver of a hit (its rigid body's object) may differ from
// the collider's object.
class Colliders2D final : public IPhysics2D
{
public:
    struct Placed
    {
        ::GameObject* collider;
        ::GameObject* receiver;
        Vector2f point;
        float fraction;
    };
    Colliders2D() { SetIPhysics2D(this); }
    ~Colliders2D() override { SetIPhysics2D(nullptr); }
    void FixedStep() override {}
    void Interpolate() override {}
    ScriptingObjectPtr CreateScriptingCollision2D(ContactPair2D&) override { return nullptr; }
    bool RaycastRay3DFirst(const Vector3f&, const Vector3f&, int, RaycastHit2D&, float) override
    {
        return false;
    }
    void RaycastAll(const Vector2f&, const Vector2f&, int layerMask, float distance,
                    dynamic_array<RaycastHit2D>& hits) override
    {
        asked.push_back({distance, layerMask});
        hits.clear();
        for (size_t i = 0; i < placed.size() && (layerMask & 1) != 0; ++i)
            hits.push_back(RaycastHit2D{placed[i].point, placed[i].point, Vector2f(0, 1),
                                        placed[i].fraction * distance, placed[i].fraction,
                                        reinterpret_cast<Collider2D*>(uintptr_t(i + 1))});
    }
    GameObject* GetHitReceiver(const RaycastHit2D& hit) override
    {
        return placed[uintptr_t(hit.collider) - 1].receiver;
    }
    GameObject* GetHitColliderGameObject(const RaycastHit2D& hit) override
    {
        return placed[uintptr_t(hit.collider) - 1].collider;
    }

    std::vector<Placed> placed;
    std::vector<std::pair<float, int>> asked;
};

// The window is the fixture's screen for the test's length.
class RaycastTest : public GraphicTest
{
protected:
    void SetUp() override
    {
        GraphicTest::SetUp();
        m_SavedWindow = GetRenderRegistry().GetWindowRect();
        GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, kScreenWidth, kScreenHeight));
    }
    void TearDown() override
    {
        GraphicTest::TearDown();
        GetRenderRegistry().SetWindowRect(m_SavedWindow);
    }

    Rectf m_SavedWindow;
};
