// Occlusion areas and portals: defaults, stored forms, when a portal counts
// as open, and the gate state it keeps in the bound occlusion data.

#include <gtest/gtest.h>

#include "Runtime/Camera/OcclusionComponents.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/OcclusionHooksDouble.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Checks occlusion portals and areas: their field values after creation or Reset, the bytes they
// are stored as, and when a portal counts as open. The last test follows a portal's state into the
// renderer scene's gates, which needs the hooks installed and the scene bound to them before the
// portal loads.
struct OcclusionComponentsTest : CameraScene
{
};

TEST_F(OcclusionComponentsTest, DefaultsAndStoredForms)
{
    auto* portal = NewObjectOfClass<OcclusionPortal>();
    EXPECT_TRUE(portal->m_Open);
    EXPECT_EQ(portal->m_Center.x, 0.0f);
    EXPECT_EQ(portal->m_Size.z, 1.0f);
    EXPECT_EQ(portal->GetPortalIndex(), -1);
    EXPECT_TRUE(portal->IsOpen());  // no game object
    portal->m_Open = false;
    portal->m_Center = Vector3f(1.0f, 2.0f, 3.0f);
    CheckObjectStoredForm(
        *portal, [](ByteBuilder& b)
        { b.Reference(0, 0).U8(0).Align().F32(1).F32(2).F32(3).F32(1).F32(1).F32(1); });
    // m_Open is false by now, but without a game object the flag does not block.
    EXPECT_TRUE(portal->IsOpen());
    DestroySingleObject(portal);

    auto* area = NewObjectOfClass<OcclusionArea>();
    area->m_Size = Vector3f(5.0f, 5.0f, 5.0f);
    area->m_IsViewVolume = false;
    area->Reset();
    EXPECT_EQ(area->m_Size.y, 1.0f);
    EXPECT_EQ(area->m_Center.y, 0.0f);
    EXPECT_TRUE(area->m_IsViewVolume);
    area->m_Center = Vector3f(0.0f, 4.0f, 0.0f);
    // Size is stored before center here, the reverse of the portal's order; the values 1, 1, 1 and
    // 0, 4, 0 differ so that a swap would show.
    CheckObjectStoredForm(
        *area, [](ByteBuilder& b)
        { b.Reference(0, 0).F32(1).F32(1).F32(1).F32(0).F32(4).F32(0).U8(1).Align(); });
    TypeTree tree;
    GenerateObjectTypeTree(*area, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_Size", &flags), "Vector3f");
    EXPECT_EQ(flags, kFieldVectorOrColor);
    DestroySingleObject(area);
}

TEST_F(OcclusionComponentsTest, ClosedPortalsBlockOnlyOnActiveObjects)
{
    EXPECT_TRUE(NewPortal(false, false).IsOpen());
    EXPECT_FALSE(NewPortal(true, false).IsOpen());
    EXPECT_TRUE(NewPortal(true, true).IsOpen());
}

TEST_F(OcclusionComponentsTest, PortalKeepsItsGateState)
{
    OcclusionPortal& portal = NewPortal(true, false);
    // Without occlusion data nothing happens, whatever the index.
    portal.SetPortalIndex(7);
    portal.OnAfterLoad(kDidLoadFromDisk);
    {
        OcclusionHooksDouble occlusion(0, 3);
        RendererScene& scene = GetRendererScene();
        scene.InvalidateOcclusion();
        scene.BeginCameraRender();
        EXPECT_TRUE(scene.IsGateOpen(1));
        // Gate 1 of three has a neighbour on both sides, so closing a wrong one would show.
        portal.SetPortalIndex(1);
        portal.OnAfterLoad(kDidLoadFromDisk);
        EXPECT_FALSE(scene.IsGateOpen(1));
        EXPECT_TRUE(scene.IsGateOpen(0));
        EXPECT_TRUE(scene.IsGateOpen(2));
        // Deactivating the object opens the gate again but leaves m_Open false.
        portal.GetGameObject().Deactivate(kNormalDeactivate);
        EXPECT_TRUE(scene.IsGateOpen(1));
        EXPECT_FALSE(portal.m_Open);
        // With three gates the valid indices are 0 to 2, so 3 is the first one out of range. The
        // error must be expected before the load that logs it.
        portal.SetPortalIndex(3);
        TestLog::ExpectError("Invalid portal index");
        portal.OnAfterLoad(kDidLoadFromDisk);
    }
}
}  // namespace
