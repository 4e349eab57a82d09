// A graphic raycaster finds the drawn graphics of its canvas under a pointer,
// deepest first, without those facing away, and the event system orders them
// with the hits of other canvases by camera, sorting and depth.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Transform.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/GraphicRaycaster.h"
#include "ScriptInterface/UI/Tests/World/RaycastFixture.h"

namespace
{
using TavixEngine::ManagedOf;
using TavixEngine::Quaternion;
using TavixEngine::Vector2;
using TavixEngine::UI::EventSystem;
using TavixEngine::UI::GraphicRaycaster;
using TavixEngine::UI::PointerEventData;
using TavixEngine::UI::RaycastResult;
using Results = System::Collections::Generic::List<RaycastResult>;

// 3D physics as one collider straight ahead of the origin at a distance.
class BlockerDouble final : public IRaycast
{
public:
    // Registers itself as the 3D physics interface for as long as it is in scope. The destructor
    // sets null instead of putting back whatever was registered before, so two of these must not
    // overlap.
    BlockerDouble() { SetIRaycast(this); }
    ~BlockerDouble() override { SetIRaycast(nullptr); }
    int BatchRaycastParticles(const RaycastParticleRay*, int, RaycastParticleHit*, uint32_t,
                              bool) override
    {
        return 0;
    }
    bool Raycast(const RaycastRay& ray, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit) override
    {
        // Recorded before the hit is decided, so a query that finds nothing still shows up with
        // its reach and mask.
        asked.push_back({maxDistance, layerMask});
        // The collider sits on layer 0, because bit 0 is the only mask bit looked at: a mask of ~1
        // misses it. A collider exactly at maxDistance still counts as hit.
        if (!(distance <= maxDistance) || (layerMask & 1u) == 0)
            return false;
        // This point is `distance` away from the origin only if the ray's direction has unit
        // length.
        hit.point = ray.origin + ray.direction * distance;
        hit.colliderInstanceID = 1;
        return true;
    }
    void RaycastAll(const RaycastRay&, float, uint32_t, dynamic_array<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }

    float distance = 5.0f;
    // One entry for each Raycast call, reach first and layer mask second.
    std::vector<std::pair<float, uint32_t>> asked;
};

class GraphicRaycasterTest : public RaycastTest
{
protected:
    GraphicRaycaster* NewRaycaster(::Canvas& canvas)
    {
        return AddTo<GraphicRaycaster>(RectOf(canvas));
    }
    ::Camera& NewCamera(float depth)
    {
        RectTransform* rect = NewPlainRect("Camera");
        auto& camera = static_cast<::Camera&>(AddEngine(rect, ClassID(Camera)));
        // Standing 10 back on z puts a world canvas at z 0 about 10 along the ray through the
        // screen's centre. The distance checks and the blocking cases rely on that number.
        camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        camera.SetDepth(depth);
        return camera;
    }
    // Casts through this one raycaster, without an event system, so the order seen is the
    // raycaster's own. The result list is new for each call, and hits of earlier casts never add
    // to its count.
    static Results* Cast(GraphicRaycaster* raycaster, float x, float y)
    {
        auto* pointer = New<PointerEventData>(nullptr);
        pointer->position = Vector2{x, y};
        auto* results = New<Results>();
        raycaster->Raycast(pointer, results);
        return results;
    }
    static std::vector<std::string> Names(Results* results)
    {
        // Keeps the order of the results, so comparing the names checks their order as well as
        // which graphics were hit.
        std::vector<std::string> names;
        for (int32_t i = 0; i < results->get_Count(); ++i)
            names.push_back(TavixEngine::ToUTF8(results->get_Item(i).gameObject->get_name()));
        return names;
    }
};

TEST_F(GraphicRaycasterTest, OverlayHitsComeDeepestFirstAtDistanceZero)
{
    ::Canvas& canvas = NewCanvas("Canvas");
    canvas.SetSortingOrder(5);
    RectTransform* root = RectOf(canvas);
    // Lower covers 0 to 100 on both axes and Upper 50 to 150, so (75, 75) lies in both and (25,
    // 25) in Lower alone. Apart starts at 300 and must stay out of both casts.
    NewRawImage("Lower", root, 0, 0, 100, 100);
    RawImage* upper = NewRawImage("Upper", root, 50, 50, 100, 100);
    NewRawImage("Apart", root, 300, 300, 10, 10);
    GraphicRaycaster* raycaster = NewRaycaster(canvas);
    Render();

    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
    EXPECT_EQ(raycaster->get_sortOrderPriority(), 5);
    EXPECT_EQ(raycaster->get_renderOrderPriority(), GetCanvasManagerPtr()->GetRenderOrder(canvas));
    Results* results = Cast(raycaster, 75, 75);
    ASSERT_EQ(Names(results), (std::vector<std::string>{"Upper", "Lower"}));
    for (int32_t i = 0; i < 2; ++i)
    {
        const RaycastResult hit = results->get_Item(i);
        EXPECT_EQ(hit.module, raycaster);
        EXPECT_EQ(hit.distance, 0.0f);
        // The index is the hit's place in this raycaster's list: 0 for Upper, 1 for Lower.
        EXPECT_EQ(hit.index, float(i));
        EXPECT_EQ(hit.sortingOrder, 5);
        EXPECT_EQ(hit.sortingLayer, 0);
        EXPECT_EQ(hit.screenPosition.x, 75.0f);
    }
    EXPECT_EQ(results->get_Item(0).depth, upper->get_depth());
    // Upper is the later sibling and is drawn over Lower, which gives it the greater depth and the
    // first place.
    EXPECT_GT(results->get_Item(0).depth, results->get_Item(1).depth);
    EXPECT_EQ(Names(Cast(raycaster, 25, 25)), std::vector<std::string>{"Lower"});
}

TEST_F(GraphicRaycasterTest, ACameraCanvasWithoutACameraTestsTheScreen)
{
    ::Canvas& canvas = NewCanvas("Canvas", kCanvasScreenSpaceCamera);
    // The image spans x 600 to 800 and so runs past the right edge of the screen. The point at 700
    // is inside its rect, which leaves the screen bound as the reason for the miss.
    NewRawImage("Wide", RectOf(canvas), 600, 0, 200, 100);
    GraphicRaycaster* raycaster = NewRaycaster(canvas);
    Render();
    EXPECT_EQ(raycaster->get_eventCamera(), nullptr);
    Results* inside = Cast(raycaster, 620, 50);
    ASSERT_EQ(Names(inside), std::vector<std::string>{"Wide"});
    EXPECT_EQ(inside->get_Item(0).distance, 0.0f);
    EXPECT_EQ(Cast(raycaster, 700, 50)->get_Count(), 0);  // beyond the screen's width
}

TEST_F(GraphicRaycasterTest, AGraphicFacingAwayIsHitOnlyWhenReversedGraphicsCount)
{
    ::Canvas& canvas = NewCanvas("Canvas");
    RawImage* image = NewRawImage("Back", RectOf(canvas), 200, 0, 100, 100);
    // Half a turn about y swings the image around its left edge at x 200, so it now covers 100 to
    // 200. That is why the casts go to x 150.
    image->get_transform()->set_localRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    GraphicRaycaster* raycaster = NewRaycaster(canvas);
    Render();
    ASSERT_TRUE(raycaster->get_ignoreReversedGraphics());
    EXPECT_EQ(Cast(raycaster, 150, 50)->get_Count(), 0);
    // No render is needed in between: the setting is read when the cast is made.
    raycaster->set_ignoreReversedGraphics(false);
    EXPECT_EQ(Names(Cast(raycaster, 150, 50)), std::vector<std::string>{"Back"});
}

TEST_F(GraphicRaycasterTest, AGraphicItsCanvasDoesNotDrawIsNeverHit)
{
    ::Canvas& canvas = NewCanvas("Canvas");
    GraphicRaycaster* raycaster = NewRaycaster(canvas);
    RawImage* image = NewRawImage("New", RectOf(canvas), 0, 0, 100, 100);
    // Before its first render the graphic has depth -1. The raycaster passes over it then,
    // although the point lies inside its rect.
    ASSERT_EQ(image->get_depth(), -1);
    EXPECT_EQ(Cast(raycaster, 50, 50)->get_Count(), 0);
    Render();
    EXPECT_EQ(Names(Cast(raycaster, 50, 50)), std::vector<std::string>{"New"});
}

TEST_F(GraphicRaycasterTest, OnAnEmptyScreenNoPointHitsAnything)
{
    ::Canvas& canvas = NewCanvas("Canvas");
    NewRawImage("Image", RectOf(canvas), 0, 0, 100, 100);
    GraphicRaycaster* raycaster = NewRaycaster(canvas);
    Render();
    // With a real screen size the corner point hits, so the misses below come from the size alone.
    ASSERT_EQ(Cast(raycaster, 0, 0)->get_Count(), 1);
    GetScreenManager().SetScreenSize(0.0f, 0.0f);
    // All three points lie in the image's rect. Divided by the empty size they would give 0/0, 5/0
    // and one of each, and none of these may pass as a point on the screen.
    for (const Vector2 p : {Vector2{0, 0}, Vector2{5, 5}, Vector2{0, 5}})
        EXPECT_EQ(Cast(raycaster, p.x, p.y)->get_Count(), 0) << p.x << " " << p.y;
}

TEST_F(GraphicRaycasterTest, TheEventSystemPutsTheDeeperCamerasHitsFirstAndOverlaysBeforeBoth)
{
    ::Camera& front = NewCamera(1.0f);
    ::Camera& back = NewCamera(0.0f);
    // Created in the reverse of the expected order, so that creation order alone cannot make the
    // test pass.
    const char* names[] = {"Back", "Front", "Overlay"};
    ::Camera* cameras[] = {&back, &front, nullptr};
    for (int i = 0; i < 3; ++i)
    {
        ::Canvas& canvas =
            NewCanvas(names[i], cameras[i] ? kCanvasWorldSpace : kCanvasScreenSpaceOverlay);
        if (cameras[i] != nullptr)
            canvas.SetCamera(cameras[i]);
        // The world images reach from -50 to 50 around the cameras' axis. The overlay image is
        // placed in pixels, 270 to 370 across and 430 to 530 up, and has to contain the centre of
        // the screen.
        const float offset = cameras[i] ? -50.0f : 270.0f;
        const float up = cameras[i] ? -50.0f : 430.0f;
        NewRawImage((std::string(names[i]) + " image").c_str(), RectOf(canvas), offset, up, 100,
                    100);
        NewRaycaster(canvas);
    }
    auto* eventSystem = AddTo<EventSystem>(NewPlainRect("EventSystem"));
    Render();

    auto* pointer = New<PointerEventData>(eventSystem);
    pointer->position = Vector2{kScreenWidth / 2, kScreenHeight / 2};
    auto* results = New<Results>();
    // Gathers the hits of all three raycasters into one sorted list, unlike Cast, which asks a
    // single raycaster.
    eventSystem->RaycastAll(pointer, results);
    EXPECT_EQ(Names(results),
              (std::vector<std::string>{"Overlay image", "Front image", "Back image"}));
    ASSERT_EQ(results->get_Count(), 3);
    EXPECT_EQ(results->get_Item(0).distance, 0.0f);
    // Both cameras stand at the same place and both world images are equally far away. Distance
    // cannot separate them, so the camera depth of 1 against 0 puts Front ahead of Back.
    EXPECT_GT(results->get_Item(1).distance, 0.0f);
    EXPECT_NEAR(results->get_Item(2).distance, 10.0f, 0.5f);
}
// The canvas lies 10 along the ray, which reaches 99.5. A 3D collider blocks
// with ThreeD and All, a 2D one with TwoD and All at its fraction of the
// reach; with All the nearer of the two counts.
TEST_F(GraphicRaycasterTest, BlockingCollidersHideTheGraphicsBehindThem)
{
    ::Camera& camera = NewCamera(0.0f);
    // Fixed clip planes give the ray a known reach of 100 - 0.5 = 99.5, the length both physics
    // queries are checked against.
    camera.SetNearClipPlane(0.5f);
    camera.SetFarClipPlane(100.0f);
    ::Canvas& canvas = NewCanvas("World", kCanvasWorldSpace);
    canvas.SetCamera(&camera);
    NewRawImage("Image", RectOf(canvas), -50, -50, 100, 100);
    GraphicRaycaster* raycaster = NewRaycaster(canvas);
    Render();
    BlockerDouble physics;
    Colliders2D physics2D;
    ::GameObject& box =
        TavixEngine::EngineSelf<::GameObject>(NewPlainRect("Box")->get_gameObject());
    using TavixEngine::UI::BlockingObjects;
    // Has to be negative, because 0 is a real fraction: a box right at the start of the ray.
    constexpr float kNone = -1.0f;
    struct Case
    {
        const char* name;
        BlockingObjects blocking;
        // A wall at 1000 is past the reach of 99.5 and is never hit. Walls at 15 and 50 are hit,
        // but lie behind the canvas at 10.
        float wallDistance;  // 3D; beyond the reach for none
        // A fraction of 0.2 means 0.2 * 99.5 = 19.9 along the ray, behind the canvas; 0 is in
        // front of it.
        float boxFraction;   // 2D
        // -1 has the bits of all layers set, ~1 those of all but layer 0.
        int32_t mask;
        bool hidden;
    };
    // The mixed cases show that the nearer collider decides. A wall at 5 hides the image despite a
    // box at 19.9, and a box at 0 hides it despite a wall at 50. With the wall at 50 and the box
    // at 19.9, the nearer one is still behind 10 and the image stays visible.
    const Case cases[] = {
        {"3D wall, no blocking", BlockingObjects::None, 5, kNone, -1, false},
        {"3D wall, 2D only", BlockingObjects::TwoD, 5, kNone, -1, false},
        {"3D wall, 3D only", BlockingObjects::ThreeD, 5, kNone, -1, true},
        {"3D wall, all", BlockingObjects::All, 5, kNone, -1, true},
        {"3D wall behind the canvas", BlockingObjects::ThreeD, 15, kNone, -1, false},
        {"3D wall off the mask", BlockingObjects::ThreeD, 5, kNone, ~1, false},
        {"2D box, no blocking", BlockingObjects::None, 1000, 0, -1, false},
        {"2D box, 2D only", BlockingObjects::TwoD, 1000, 0, -1, true},
        {"2D box, 3D only", BlockingObjects::ThreeD, 1000, 0, -1, false},
        {"2D box, all", BlockingObjects::All, 1000, 0, -1, true},
        {"2D box behind the canvas", BlockingObjects::TwoD, 1000, 0.2f, -1, false},
        {"2D box off the mask", BlockingObjects::TwoD, 1000, 0, ~1, false},
        {"3D wall before a farther 2D box", BlockingObjects::All, 5, 0.2f, -1, true},
        {"2D box before a farther 3D wall", BlockingObjects::All, 50, 0, -1, true},
        {"both behind the canvas", BlockingObjects::All, 50, 0.2f, -1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        raycaster->set_blockingObjects(c.blocking);
        raycaster->m_BlockingMask = TavixEngine::LayerMask{c.mask};
        physics.distance = c.wallDistance;
        physics.asked.clear();
        physics2D.placed.clear();
        // An exact comparison is enough, since the cases hold the constant itself and not a
        // computed value.
        if (c.boxFraction != kNone)
            physics2D.placed.push_back({&box, &box, Vector2f(0, 0), c.boxFraction});
        physics2D.asked.clear();
        // The canvas has a single graphic, so an empty result means exactly that this image was
        // hidden.
        EXPECT_EQ(Names(Cast(raycaster, kScreenWidth / 2, kScreenHeight / 2)).empty(), c.hidden);
        const bool threeD =
            c.blocking == BlockingObjects::ThreeD || c.blocking == BlockingObjects::All;
        const bool twoD = c.blocking == BlockingObjects::TwoD || c.blocking == BlockingObjects::All;
        // A kind of physics that the mode leaves out must not be queried at all, and the other is
        // asked once per cast. Stopping here on a mismatch also keeps the reads of asked[0] below
        // within bounds.
        ASSERT_EQ(physics.asked.size(), threeD ? 1u : 0u);
        ASSERT_EQ(physics2D.asked.size(), twoD ? 1u : 0u);
        if (threeD)
        {
            EXPECT_FLOAT_EQ(physics.asked[0].first, 99.5f);
            // The 3D query takes the mask as unsigned and the 2D one as signed, so only this side
            // needs the cast; -1 becomes all bits set.
            EXPECT_EQ(physics.asked[0].second, uint32_t(c.mask));
        }
        if (twoD)
        {
            EXPECT_FLOAT_EQ(physics2D.asked[0].first, 99.5f);
            EXPECT_EQ(physics2D.asked[0].second, c.mask);
        }
    }
}
}  // namespace
