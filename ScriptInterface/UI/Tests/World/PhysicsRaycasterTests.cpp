// The physics raycasters: the event camera and its masks, the 3D hits nearest
// first, the 2D hits in the query's order with their sprite's sorting, the
// registry, and their place after overlay canvases in the event system.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/GraphicRaycaster.h"
#include "ScriptInterface/UI/PhysicsRaycaster.h"
#include "ScriptInterface/UI/Tests/World/RaycastFixture.h"

namespace
{
using TavixEngine::Vector2;
using TavixEngine::UI::EventSystem;
using TavixEngine::UI::Physics2DRaycaster;
using TavixEngine::UI::PhysicsRaycaster;
using TavixEngine::UI::PointerEventData;
using TavixEngine::UI::RaycasterRegistry;
using TavixEngine::UI::RaycastResult;
using Results = System::Collections::Generic::List<RaycastResult>;

// 3D colliders on the pointer's ray at given distances, reported in list
// order; the game object of a hit's rigid body is another one.
class Colliders3D final : public IRaycast
{
public:
    // A hit carries only the collider's instance ID, so any component can stand for one, and the
    // tests pass transforms. The distance is measured from the ray's origin, and the layer is an
    // index that is turned into a mask bit when asked.
    struct Placed
    {
        ::Component* collider;
        float distance;
        int layer;
    };
    // The object installs itself as the engine's 3D raycast service and removes itself on
    // destruction, so it must be alive during each cast, and a second one at the same time would
    // replace it.
    Colliders3D() { SetIRaycast(this); }
    ~Colliders3D() override { SetIRaycast(nullptr); }
    int BatchRaycastParticles(const RaycastParticleRay*, int, RaycastParticleHit*, uint32_t,
                              bool) override
    {
        return 0;
    }
    // The single-hit query reports nothing, so hits can only reach a raycaster through RaycastAll.
    bool Raycast(const RaycastRay&, float, uint32_t, RaycastHit&) override { return false; }
    void RaycastAll(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                    dynamic_array<RaycastHit>& hits) override
    {
        // The query is noted before any filtering, so a test can check what was asked even when
        // nothing is hit.
        asked.push_back({maxDistance, layerMask});
        // Hits are added in list order without sorting, so any nearest-first order seen in a test
        // comes from the raycaster. With a mask of 1 << 4, an entry on layer 3 is dropped and one
        // on layer 4 is kept.
        for (const Placed& p : placed)
            if (p.distance <= maxDistance && (layerMask & (1u << p.layer)) != 0)
                hits.push_back(RaycastHit{ray.origin + ray.direction * p.distance,
                                          Vector3f(0, 0, -1), p.collider->GetInstanceID()});
    }
    // The answer is the same for any hit. A raycaster that took its game object from here would
    // report the body and not the collider's own object.
    GameObject* GetHitGameObject(const RaycastHit&) override { return body; }

    std::vector<Placed> placed;
    ::GameObject* body = nullptr;
    // One entry per RaycastAll call, in call order: the maximum distance, then the layer mask.
    std::vector<std::pair<float, uint32_t>> asked;
};

class PhysicsRaycasterTest : public RaycastTest
{
protected:
    // A camera at z = -10 looking along z, reaching from 0.5 to 100.5.
    ::Camera& NewCamera(const char* name, float depth = 2.75f)
    {
        // The camera goes on a rect's object so that a raycaster can be added beside it and use it
        // as its own camera.
        RectTransform* rect = NewPlainRect(name);
        auto& camera = static_cast<::Camera&>(AddEngine(rect, ClassID(Camera)));
        camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        // The default of 2.75 is fractional on purpose for the depth check, and the clip planes
        // leave a reach of exactly 100.
        camera.SetDepth(depth);
        camera.SetNearClipPlane(0.5f);
        camera.SetFarClipPlane(100.5f);
        return camera;
    }
    ::GameObject& NewObject(const char* name, RectTransform* parent = nullptr)
    {
        return TavixEngine::EngineSelf<::GameObject>(NewPlainRect(name, parent)->get_gameObject());
    }
    // The pointer is put at the middle of the screen, so for a camera that looks along z the ray
    // runs straight ahead. Hits are appended to a list that is passed in; without one a new list
    // is made.
    static Results* Cast(TavixEngine::UI::Raycaster* raycaster, Results* results = nullptr)
    {
        auto* pointer = New<PointerEventData>(nullptr);
        pointer->position = Vector2{kScreenWidth / 2, kScreenHeight / 2};
        if (results == nullptr)
            results = New<Results>();
        raycaster->Raycast(pointer, results);
        return results;
    }
    // A result without a game object gets a printable name, so a mismatch shows up in the test
    // output and doesn't crash it.
    static std::string NameOf(const RaycastResult& result)
    {
        return result.gameObject != nullptr ? TavixEngine::ToUTF8(result.gameObject->get_name())
                                            : "null";
    }
    static std::vector<std::string> Names(Results* results)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < results->get_Count(); ++i)
            names.push_back(NameOf(results->get_Item(i)));
        return names;
    }
    // This goes from an engine object back to its script-side rect. It suits objects made by
    // NewObject, whose transform started out as a rect.
    static RectTransform* Rect(::GameObject& gameObject)
    {
        return TavixEngine::ManagedOf<RectTransform>(gameObject.GetTransform());
    }
};

TEST_F(PhysicsRaycasterTest, TheEventCameraIsTheOwnElseTheMainOne)
{
    Colliders3D physics;
    ::GameObject& box = NewObject("Box");
    // Box is on layer 0, which both masks below include, so it is hit whenever a camera is found.
    physics.placed = {{box.GetTransform(), 5.0f, 0}};
    struct Case
    {
        const char* name;
        bool ownCamera, mainCamera;
        int32_t depth, finalMask;
        std::vector<std::string> hits;
    };
    // With a camera the depth of 2.75 is cut to 2, and the final mask is the culling mask and the
    // event mask combined: 0x0F0F0F0F without bit 1 is 0x0F0F0F0D. Without one, the depth is
    // 16777215, the mask is -1 and the cast finds nothing.
    const Case cases[] = {
        {"a camera on the object", true, false, 2, 0x0F0F0F0F & ~0x2, {"Box"}},
        {"the main camera", false, true, 2, 0x0F0F0F0F & ~0x2, {"Box"}},
        {"no camera", false, false, 16777215, -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::GameObject& holder = NewObject("Raycaster");
        ::Camera* camera = nullptr;
        if (c.ownCamera)
            camera = &static_cast<::Camera&>(AddEngine(Rect(holder), ClassID(Camera)));
        if (c.mainCamera)
        {
            // The main camera sits on another object than the raycaster, so only its tag can lead
            // to it.
            camera = &static_cast<::Camera&>(AddEngine(NewPlainRect("Main"), ClassID(Camera)));
            camera->GetGameObject().SetTag(kMainCameraTag);
        }
        if (camera != nullptr)
        {
            camera->GetGameObject().GetTransform()->SetPosition(Vector3f(0, 0, -10));
            camera->SetDepth(2.75f);
            camera->SetCullingMask(0x0F0F0F0Fu);
        }
        auto* raycaster = AddTo<PhysicsRaycaster>(Rect(holder));
        raycaster->set_eventMask(TavixEngine::LayerMask{~0x2});
        EXPECT_EQ(raycaster->get_depth(), c.depth);
        EXPECT_EQ(raycaster->get_finalEventMask(), c.finalMask);
        EXPECT_EQ(Names(Cast(raycaster)), c.hits);
        // The camera is removed at once so that it can't serve the next case. Otherwise the tagged
        // one would still be found in the case that expects no camera.
        if (camera != nullptr)
        {
            camera->GetGameObject().SetTag(kUntagged);
            DestroyObjectImmediate(camera);
        }
    }
}

TEST_F(PhysicsRaycasterTest, OnlyTheLayerBothMasksShareIsHit)
{
    Colliders3D physics;
    ::GameObject& on3 = NewObject("Layer 3");
    ::GameObject& on4 = NewObject("Layer 4");
    ::GameObject& on5 = NewObject("Layer 5");
    physics.placed = {
        {on3.GetTransform(), 4, 3}, {on4.GetTransform(), 5, 4}, {on5.GetTransform(), 6, 5}};
    ::Camera& camera = NewCamera("Camera");
    // The camera sees layers 3 and 4 and the event mask allows 4 and 5, so only layer 4 is left.
    camera.SetCullingMask((1u << 3) | (1u << 4));
    auto* raycaster = AddTo<PhysicsRaycaster>(RectOf(camera));
    raycaster->set_eventMask(TavixEngine::LayerMask{(1 << 4) | (1 << 5)});
    EXPECT_EQ(Names(Cast(raycaster)), std::vector<std::string>{"Layer 4"});
    // The combined mask is handed to the one query that is made, so the filtering happens there
    // and not on the hits afterwards.
    ASSERT_EQ(physics.asked.size(), 1u);
    EXPECT_FLOAT_EQ(physics.asked[0].first, 100.0f);  // far minus near
    EXPECT_EQ(physics.asked[0].second, 1u << 4);
}

TEST_F(PhysicsRaycasterTest, ThreeDHitsComeNearestFirstAfterTheResultsAlreadyListed)
{
    Colliders3D physics;
    ::GameObject& body = NewObject("Body");
    ::GameObject& child = NewObject("Child", Rect(body));
    ::GameObject& near = NewObject("Near");
    ::GameObject& far = NewObject("Far");
    // Out of order; the child's collider hit reports the child, not its body.
    physics.placed = {
        {far.GetTransform(), 9, 0}, {child.GetTransform(), 6, 0}, {near.GetTransform(), 3, 0}};
    // Hits name Body as their rigid body's object, yet the Child entry must still report Child.
    physics.body = &body;
    ::Camera& camera = NewCamera("Camera");
    auto* raycaster = AddTo<PhysicsRaycaster>(RectOf(camera));
    auto* results = New<Results>();
    // Two entries are in the list beforehand. They must stay in front, because sorting covers only
    // the new hits.
    results->Add(RaycastResult{});
    results->Add(RaycastResult{});
    Cast(raycaster, results);
    ASSERT_EQ(results->get_Count(), 5);
    const char* names[] = {"Near", "Child", "Far"};
    const float distances[] = {3, 6, 9};
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const RaycastResult hit = results->get_Item(2 + i);
        EXPECT_EQ(NameOf(hit), names[i]);
        EXPECT_EQ(hit.module, raycaster);
        EXPECT_NEAR(hit.distance, distances[i], 1e-4f);
        // The index is the position in the whole list at the time of adding, so the nearest hit
        // gets 2 and not 0.
        EXPECT_EQ(hit.index, float(2 + i));
        EXPECT_EQ(hit.depth, 0);
        EXPECT_EQ(hit.sortingLayer, 0);
        EXPECT_EQ(hit.sortingOrder, 0);
        // The ray starts on the near plane, at -10 + 0.5 = -9.5. Near, at distance 3, is therefore
        // hit at z = -6.5.
        EXPECT_NEAR(hit.worldPosition.z, -9.5f + distances[i], 1e-3f);  // from the near plane
        EXPECT_EQ(hit.worldNormal.z, -1.0f);
        EXPECT_EQ(hit.screenPosition.x, kScreenWidth / 2);
    }
}

TEST_F(PhysicsRaycasterTest, TwoDHitsKeepTheQueryOrderAndTheirSpritesSorting)
{
    Colliders2D physics;
    // The tag manager is installed with a sorting layer whose ID is 7 before the sprite's renderer
    // is assigned to that layer.
    ScopedManager<TagManager> tags(kTagManagerSlot);
    tags->ApplyStoredNames({}, {}, {{"Default", 0}, {"Front", 7}});
    ::GameObject& body = NewObject("Body");
    // The body stands at z = 2, which is 12 from the camera at z = -10. The sprite's hit must
    // report this distance.
    body.GetTransform()->SetPosition(Vector3f(0, 0, 2));
    ::GameObject& sprite = NewObject("Sprite", Rect(body));
    auto& renderer = static_cast<::Renderer&>(AddEngine(Rect(sprite), ClassID(SpriteRenderer)));
    renderer.SetSortingLayerID(7);
    renderer.SetSortingOrder(3);
    ::GameObject& plain = NewObject("Plain");
    // Plain shares the camera's z and is 3 across and 4 up from it, so its distance of 5 shows
    // that all axes are measured and not just depth.
    plain.GetTransform()->SetPosition(Vector3f(3, 4, -10));
    physics.placed = {{&plain, &plain, Vector2f(1, 2), 0.5f},
                      {&sprite, &body, Vector2f(3, 4), 0.0f}};
    ::Camera& camera = NewCamera("Camera");
    camera.SetCullingMask(0xF1u);
    auto* raycaster = AddTo<Physics2DRaycaster>(RectOf(camera));
    Results* results = Cast(raycaster);
    EXPECT_EQ(Names(results), (std::vector<std::string>{"Plain", "Sprite"}));
    ASSERT_EQ(physics.asked.size(), 1u);
    EXPECT_FLOAT_EQ(physics.asked[0].first, 100.0f);
    // No event mask is set here, and the camera's culling mask reaches the query unchanged.
    EXPECT_EQ(physics.asked[0].second, 0xF1);
    ASSERT_EQ(results->get_Count(), 2);
    struct Expected
    {
        // The distance, hit point and sorting values that differ between the two hits; what they
        // have in common is checked directly in the loop.
        float distance;
        float x, y;
        int32_t sortingLayer, sortingOrder;
    };
    // From the camera to the hit's transform: the plain collider's own, the
    // sprite's rigid body's.
    const Expected expected[] = {{5.0f, 1, 2, 0, 0}, {12.0f, 3, 4, 7, 3}};
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        const RaycastResult hit = results->get_Item(i);
        EXPECT_NEAR(hit.distance, expected[i].distance, 1e-4f);
        // The world position is the 2D hit point with z = 0, while the distance is taken from a
        // transform. The two don't describe the same point: Plain is hit at (1, 2) but stands at
        // (3, 4, -10).
        EXPECT_EQ(hit.worldPosition.x, expected[i].x);
        EXPECT_EQ(hit.worldPosition.y, expected[i].y);
        EXPECT_EQ(hit.worldPosition.z, 0.0f);
        EXPECT_EQ(hit.worldNormal.y, 1.0f);
        EXPECT_EQ(hit.worldNormal.z, 0.0f);
        // Plain has no sprite renderer and keeps 0 for both sorting values; Sprite takes 7 and 3
        // from its renderer.
        EXPECT_EQ(hit.sortingLayer, expected[i].sortingLayer);
        EXPECT_EQ(hit.sortingOrder, expected[i].sortingOrder);
        EXPECT_EQ(hit.index, float(i));
        EXPECT_EQ(hit.depth, 0);
    }
}

TEST_F(PhysicsRaycasterTest, DisablingLeavesTheRegistryAndEnablingAppends)
{
    ::Camera& camera = NewCamera("Camera");
    auto* physics = AddTo<PhysicsRaycaster>(RectOf(camera));
    auto* physics2D = AddTo<Physics2DRaycaster>(RectOf(camera));
    // Each call copies the registry as it is at that moment, so the comparisons before and after a
    // change don't share a list.
    auto registered = []
    {
        std::vector<TavixEngine::UI::Raycaster*> list;
        for (int32_t i = 0; i < RaycasterRegistry::Get()->get_Count(); ++i)
            list.push_back(RaycasterRegistry::Get()->get_Item(i));
        return list;
    };
    using List = std::vector<TavixEngine::UI::Raycaster*>;
    EXPECT_EQ(registered(), (List{physics, physics2D}));
    physics->set_enabled(false);
    EXPECT_EQ(registered(), List{physics2D});
    // Enabling again doesn't restore the old place: the 3D raycaster was first and now comes after
    // the 2D one.
    physics->set_enabled(true);
    EXPECT_EQ(registered(), (List{physics2D, physics}));
    // Both priorities are the lowest possible integer, so a raycaster that reports a higher one is
    // ranked ahead.
    EXPECT_EQ(physics->get_sortOrderPriority(), INT32_MIN);
    EXPECT_EQ(physics2D->get_renderOrderPriority(), INT32_MIN);
}

TEST_F(PhysicsRaycasterTest, TheEventSystemPutsPhysicsHitsAfterAnOverlayCanvas)
{
    Colliders3D physics;
    Colliders2D physics2D;
    ::GameObject& box = NewObject("Box");
    ::GameObject& flat = NewObject("Flat");
    physics.placed = {{box.GetTransform(), 5.0f, 0}};
    physics2D.placed = {{&flat, &flat, Vector2f(0, 0), 0.0f}};
    ::Camera& camera = NewCamera("Camera");
    AddTo<PhysicsRaycaster>(RectOf(camera));
    AddTo<Physics2DRaycaster>(RectOf(camera));
    ::Canvas& overlay = NewCanvas("Overlay");
    // The image has to cover the middle of the screen, where the pointer is placed, or the overlay
    // canvas would add no hit.
    NewRawImage("Overlay image", RectOf(overlay), 270, 430, 100, 100);
    // The graphic raycaster is added after both physics ones, so the overlay's first place can't
    // be due to the order of registration.
    AddTo<TavixEngine::UI::GraphicRaycaster>(RectOf(overlay));
    auto* eventSystem = AddTo<EventSystem>(NewPlainRect("EventSystem"));
    Render();

    auto* pointer = New<PointerEventData>(eventSystem);
    pointer->position = Vector2{kScreenWidth / 2, kScreenHeight / 2};
    auto* results = New<Results>();
    // The event system asks the raycasters itself, so this covers the merging and sorting of their
    // hits, which the direct casts in the other tests leave out.
    eventSystem->RaycastAll(pointer, results);
    const std::vector<std::string> names = Names(results);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "Overlay image");
    // The two physics hits are compared as a set because their order between themselves is left
    // open; what matters is that both follow the overlay image.
    EXPECT_EQ(std::set<std::string>(names.begin() + 1, names.end()),
              (std::set<std::string>{"Box", "Flat"}));
}
}  // namespace
