// The camera component: stored form and repairs, targets and rectangles, the
// cached matrices, point conversions and copying.

#include <gtest/gtest.h>

#include <cmath>

#include "Foundation/Math/Plane.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Serialize/Tests/BitFieldVersionCases.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

namespace
{
using CameraTest = CameraScene;

// Writes a stored camera field by field, in the order and with the padding the camera itself uses,
// so a field added to the stored form must be added here too. Values without a parameter, such as
// size 5 and field of view 60, have to equal those of a new camera, since the stored-form test
// never sets them.
void CameraFields(ByteBuilder& b, float nearClip, bool orthographic, uint32_t mask, int32_t path,
                  float farClip = 1000.0f, int32_t eye = 3)
{
    b.Reference(0, 0);  // game object
    b.U8(1).Align();    // enabled
    b.U32(2);           // clear flags
    b.F32(49.0f / 255.0f).F32(77.0f / 255.0f).F32(121.0f / 255.0f).F32(5.0f / 255.0f);
    b.F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f);
    b.F32(nearClip).F32(farClip).F32(60.0f);
    b.U8(orthographic ? 1 : 0).Align();
    b.F32(5.0f).F32(-1.0f);  // size, depth
    b.U32(mask).I32(path);
    b.Reference(0, 0);  // target texture
    b.U32(0).I32(eye);
    b.U8(1).U8(1).Align();  // HDR, occlusion culling
    // The closing bool gets no padding, unlike the earlier ones, so the stored form ends right
    // after this byte.
    b.F32(10.0f).F32(0.022f).U8(0);
}

// Sets only what differs from a new camera or is fixed in CameraFields: clear flags 2, depth -1
// and HDR on must agree with the bytes written there, while near plane, mask and path are passed
// in.
TEST_F(CameraTest, StoredFormInEveryBackend)
{
    Camera* camera = NewObjectOfClass<Camera>();
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetNearClipPlane(0.5f);
    camera->SetDepth(-1.0f);
    camera->SetCullingMask(0x00FF00FFu);
    camera->SetRenderingPath(kRenderPathDeferred);
    camera->SetHDR(true);
    CheckObjectStoredForm(*camera, [](ByteBuilder& b)
                          { CameraFields(b, 0.5f, false, 0x00FF00FFu, kRenderPathDeferred); });

    TypeTree tree;
    GenerateObjectTypeTree(*camera, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_ClearFlags", &flags), "unsigned int");
    EXPECT_EQ(flags & kFieldScript, kFieldScript);
    EXPECT_EQ(NodeAt(tree, "m_CullingMask"), "BitField");
    EXPECT_EQ(NodeAt(tree, "m_CullingMask.m_Bits", &flags), "unsigned int");
    // Both flags have to be set on the bits; masking first keeps other flags on the node from
    // failing the check.
    EXPECT_EQ(flags & (kFieldHidden | kFieldBitMask), kFieldHidden | kFieldBitMask);
    EXPECT_EQ(NodeAt(tree, "m_TargetTexture"), "PPtr<RenderTexture>");
    EXPECT_EQ(NodeAt(tree, "orthographic"), "bool");
    DestroySingleObject(camera);
}

// The layout of old files: the projection flag under its former name and a
// culling mask of a chosen version.
struct OldLayerMask
{
    // The version is a runtime value that never enters the data. It only reaches the type tree
    // through SetVersion, which lets one struct stand for several file versions.
    uint32_t m_Bits;
    int version;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_Bits, "m_Bits");
    }
};

// Holds just the two fields under test; it names itself Camera so that its tree describes the type
// being read.
struct OldCamera
{
    bool orthographic;
    OldLayerMask mask;
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(orthographic, "is ortho graphic");
        // Pads after the one-byte flag, so that the mask starts aligned.
        transfer.Align();
        transfer.Transfer(mask, "m_CullingMask");
    }
};

// Builds a type tree and matching bytes from the old layout, then reads them into a present-day
// camera. The shared cases give stored bits, version and the mask expected after reading.
TEST_F(CameraTest, OldFilesReadTheFormerNameAndWidenSixteenLayerMasks)
{
    for (const BitFieldVersionCase& c : kBitFieldVersionCases)
    {
        OldCamera old{true, {c.stored, c.version}};
        TypeTree tree;
        TypeTreeTransfer generator(tree, kNoTransferOptions, nullptr, 0);
        // The tree is generated from the same value that is written below, because the version
        // recorded for the mask comes from that value.
        generator.Transfer(old, "Base");
        Camera* camera = NewObjectOfClass<Camera>();
        ReadObjectByTypeTree(tree, WriteValue(old), *camera);
        // A new camera is perspective, so true can only come from the stored flag having been
        // matched to the renamed field.
        EXPECT_TRUE(camera->GetOrthographic()) << c.stored;
        EXPECT_EQ(camera->GetCullingMask(), c.read) << c.version << " " << c.stored;
        DestroySingleObject(camera);
    }
}

// Feeds out-of-range values through the binary reader and checks what CheckConsistency makes of
// them. A perspective near plane of 0 becomes 0.01, while an orthographic one may stay 0. A far
// plane of 0.005 behind a near plane of 0.3 becomes 0.3 + 0.01 = 0.31. Path 7 drops to 3, path -5
// rises to -1, and eye 0 turns into 3.
TEST_F(CameraTest, ConsistencyRepairsLoadedValues)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        float nearClip, farClip;
        int path, eye;
        float wantNear, wantFar;
        int wantPath, wantEye;
    } cases[] = {
        {"perspective near 0", false, 0.0f, 1000.0f, 1, 1, 0.01f, 1000.0f, 1, 1},
        {"orthographic near 0 kept", true, 0.0f, 1000.0f, 1, 2, 0.0f, 1000.0f, 1, 2},
        {"far below near", false, 0.3f, 0.005f, 1, 3, 0.3f, 0.31f, 1, 3},
        {"far 0.005", true, 0.0f, 0.005f, 1, 3, 0.0f, 0.01f, 1, 3},
        {"path 7, eye 0", false, 0.3f, 1000.0f, 7, 0, 0.3f, 1000.0f, 3, 3},
        {"path -5", false, 0.3f, 1000.0f, -5, 3, 0.3f, 1000.0f, -1, 3},
    };
    for (const Case& c : cases)
    {
        Camera* camera = NewObjectOfClass<Camera>();
        ByteBuilder b(false);
        CameraFields(b, c.nearClip, c.orthographic, 0xFFFFFFFFu, c.path, c.farClip, c.eye);
        ReadObjectStream<BinaryReadTransfer>(b.Get(), *camera);
        camera->CheckConsistency();
        EXPECT_FLOAT_EQ(camera->GetNear(), c.wantNear) << c.name;
        EXPECT_FLOAT_EQ(camera->GetFar(), c.wantFar) << c.name;
        EXPECT_EQ(camera->GetRenderingPath(), c.wantPath) << c.name;
        EXPECT_EQ(camera->GetTargetEye(), c.wantEye) << c.name;
        DestroySingleObject(camera);
    }
}

// Mask and occlusion culling are given values that must survive Reset, while field of view and HDR
// are given values that must not, so both kinds are told apart in one call.
TEST_F(CameraTest, ResetLeavesMasksOcclusionAndStereo)
{
    Camera& camera = NewCamera();
    camera.SetCullingMask(0x3u);
    camera.SetUseOcclusionCulling(false);
    camera.SetFieldOfView(30.0f);
    camera.SetHDR(true);
    camera.Reset();
    EXPECT_EQ(camera.GetCullingMask(), 0x3u);
    EXPECT_FALSE(camera.GetUseOcclusionCulling());
    EXPECT_EQ(camera.GetFieldOfView(), 60.0f);
    EXPECT_FALSE(camera.GetHDR());
    EXPECT_EQ(camera.GetAspect(), 1.0f);
}

TEST_F(CameraTest, ViewportScaledToTheWindowAndClipped)
{
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
    Camera& camera = NewCamera();
    // Viewports are scaled first and clipped afterwards. The third spans x from -256 to 256 and y
    // from 384 to 1152, which the window cuts to 256 by 384. The fourth starts beyond the right
    // edge: its x stays at 1536 and only its width falls to 0.
    struct Case
    {
        Rectf viewport;
        Rectf want;
    } cases[] = {
        {Rectf(0.5f, 0.0f, 1.0f, 1.0f), Rectf(512.0f, 0.0f, 512.0f, 768.0f)},
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), Rectf(0.0f, 0.0f, 1024.0f, 768.0f)},
        {Rectf(-0.25f, 0.5f, 0.5f, 1.0f), Rectf(0.0f, 384.0f, 256.0f, 384.0f)},
        {Rectf(1.5f, 0.0f, 1.0f, 1.0f), Rectf(1536.0f, 0.0f, 0.0f, 768.0f)},
    };
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        EXPECT_EQ(camera.GetTargetRect(true), c.want) << c.viewport.x << " " << c.viewport.y;
    }
    // The aspect follows the window while it is implicit.
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(camera.GetAspect(), 1024.0f / 768.0f);
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 300.0f, 100.0f));
    // No camera method runs between the window change and this read, so an implicit aspect must
    // notice the new window by itself.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 3.0f);
    camera.SetAspect(2.0f);
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f));
    // The square window would give 1, but an aspect that was set explicitly no longer follows it.
    EXPECT_FLOAT_EQ(camera.GetAspect(), 2.0f);
}

// Width and height are the rounded far edge minus the rounded near edge, not the rounded size. In
// the first case x 0.5 goes to 1 and the right edge 10.7 to 11, giving 10. The expected values
// treat a far edge that is negative or NaN as 0, and one past the int range as -1. In the second
// case the right edge -0.6 thus counts as 0, and 0 - (-1) gives width 1. Differences that would
// overflow stop at INT32_MAX.
TEST(CameraPixels, RoundRectToPixels)
{
    struct Case
    {
        Rectf rect;
        RectInt want;
    } cases[] = {
        {Rectf(0.5f, 0.49f, 10.2f, 10.0f), {1, 0, 10, 10}},
        {Rectf(-0.7f, 0.0f, 0.1f, 1.0f), {-1, 0, 1, 1}},
        {Rectf(512.0f, 0.0f, 512.0f, 768.0f), {512, 0, 512, 768}},
        // Stored rectangles past every pixel or not finite stay in range.
        {Rectf(3e9f, -3e9f, 1.0f, 2.0f), {INT32_MAX, INT32_MIN, -1 - INT32_MAX, INT32_MAX}},
        {Rectf(0.0f, 0.0f, 1e30f, INFINITY), {0, 0, -1, -1}},
        {Rectf(NAN, 2.0f, NAN, NAN), {0, 2, 0, -2}},
        {Rectf(-1e20f, 5.0f, 0.0f, -1e20f), {INT32_MIN, 5, INT32_MAX, -5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundRectToPixels(c.rect), c.want) << c.rect.x;
}

TEST_F(CameraTest, PerspectiveAndOrthographicProjections)
{
    Camera& camera = NewCamera();
    camera.SetAspect(1.5f);
    const Matrix4x4f& p = camera.GetProjectionMatrix();
    // The vertical scale is 1 / tan(30 degrees), from half of the default 60 degree field of view;
    // the horizontal one is that divided by the aspect.
    EXPECT_NEAR(p.Get(1, 1), 1.7320508f, 1e-6f);
    EXPECT_FLOAT_EQ(p.Get(0, 0), p.Get(1, 1) / 1.5f);
    // This entry makes clip w equal to -z, so points ahead of the camera, which have negative z,
    // get a positive w.
    EXPECT_EQ(p.Get(3, 2), -1.0f);
    EXPECT_FLOAT_EQ(p.Get(2, 2), (0.3f + 1000.0f) / (0.3f - 1000.0f));

    camera.SetOrthographic(true);
    camera.SetAspect(2.0f);
    const Matrix4x4f& o = camera.GetProjectionMatrix();
    // The orthographic size is half the height: size 5 with aspect 2 spans 10 to each side and 5
    // up and down, so these points land on corners of clip space.
    struct Case
    {
        Vector3f point;
        float clipX, clipY;
    } cases[] = {{Vector3f(10.0f, 5.0f, -1.0f), 1.0f, 1.0f},
                 {Vector3f(-10.0f, -5.0f, -1.0f), -1.0f, -1.0f},
                 {Vector3f(10.0f, -5.0f, -1.0f), 1.0f, -1.0f}};
    for (const Case& c : cases)
    {
        const Vector3f clip = o.MultiplyPoint3(c.point);
        EXPECT_FLOAT_EQ(clip.x, c.clipX) << c.point.x;
        EXPECT_FLOAT_EQ(clip.y, c.clipY) << c.point.y;
    }
}

TEST_F(CameraTest, MatricesFollowTheTransformAndExplicitValues)
{
    Camera& camera = NewCamera(Vector3f(1.0f, 2.0f, 3.0f));
    // Camera space looks down -z: a point ahead of the camera has negative z.
    EXPECT_EQ(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1.0f, 2.0f, 8.0f)),
              Vector3f(0.0f, 0.0f, -5.0f));
    // Moving the transform after the matrix has been read once checks that the cached view matrix
    // is not reused stale.
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1.0f, 2.0f, 8.0f)),
              Vector3f(1.0f, 2.0f, -8.0f));

    Matrix4x4f view;
    view.SetTranslate(Vector3f(0.0f, 0.0f, -100.0f));
    camera.SetWorldToCameraMatrix(view);
    // With an explicit view matrix in place, this move must have no effect until the matrix is
    // reset.
    camera.GetGameObject().GetTransform()->SetPosition(Vector3f(7.0f, 0.0f, 0.0f));
    EXPECT_EQ(camera.GetWorldToCameraMatrix().GetPosition(), Vector3f(0.0f, 0.0f, -100.0f));

    // The saved state has to include that the view is explicit, not just its values; otherwise the
    // restored matrix would follow the transform again.
    const Camera::SavedMatrices saved = camera.SaveMatrices();
    camera.ResetWorldToCameraMatrix();
    EXPECT_EQ(camera.GetWorldToCameraMatrix().GetPosition(), Vector3f(-7.0f, 0.0f, 0.0f));
    camera.RestoreMatrices(saved);
    EXPECT_EQ(camera.GetWorldToCameraMatrix().GetPosition(), Vector3f(0.0f, 0.0f, -100.0f));
    // Taken as a copy because the next line multiplies in place. The order is projection times
    // view, so a world point meets the view first.
    Matrix4x4f expected = camera.GetProjectionMatrix();
    expected *= view;
    EXPECT_TRUE(camera.GetWorldToClipMatrix().ApproxEqual(expected, 1e-6f));
}

// Near and far are recovered from the matrix, not from the camera's settings of 0.3 and 1000. In a
// perspective matrix the far plane comes from dividing by a small number, here 4.1667 / 0.0833 =
// 50, which magnifies rounding and explains its wider tolerance.
TEST_F(CameraTest, ExplicitProjectionGivesItsOwnNearAndFar)
{
    Camera& camera = NewCamera();
    Matrix4x4f p;
    p.SetPerspective(90.0f, 1.0f, 2.0f, 50.0f);
    camera.SetProjectionMatrix(p);
    EXPECT_NEAR(camera.GetProjectionNear(), 2.0f, 1e-4f);
    EXPECT_NEAR(camera.GetProjectionFar(), 50.0f, 1e-2f);
    // Shape kept with another near plane.
    const Matrix4x4f near = camera.CalculateProjectionMatrixWithNear(1.0f);
    // The two scale entries carry field of view and aspect, which a changed near plane must leave
    // alone.
    EXPECT_NEAR(near.Get(0, 0), p.Get(0, 0), 1e-5f);
    EXPECT_NEAR(near.Get(1, 1), p.Get(1, 1), 1e-5f);
    camera.ResetProjectionMatrix();
    EXPECT_FLOAT_EQ(camera.GetProjectionNear(), 0.3f);
}

// The planes face inwards: a point is inside where normal times point plus distance is not
// negative. The far distance of 100 passed in replaces the camera's own 1000 as long as the view
// follows the transform.
TEST_F(CameraTest, FrustumNearAndFarAreRebuiltExactlyUnlessTheViewIsExplicit)
{
    Camera& camera = NewCamera(Vector3f(0.0f, 0.0f, 5.0f));
    Plane planes[6];
    float base = 0.0f;
    camera.CalculateFrustumPlanes(planes, base, false, 100.0f);
    // Looking down +z from z = 5: near at 5.3, far at 105.
    EXPECT_EQ(planes[4].normal, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_FLOAT_EQ(planes[4].distance, -5.3f);
    EXPECT_EQ(planes[5].normal, Vector3f(0.0f, 0.0f, -1.0f));
    EXPECT_FLOAT_EQ(planes[5].distance, 105.0f);
    // The base is the far plane's distance less the far distance passed in: 105 - 100 = 5.
    EXPECT_FLOAT_EQ(base, 5.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Magnitude(planes[i].normal), 1.0f, 1e-6f) << i;

    // This view looks down +z from the origin while the transform stays at z = 5, so a far plane
    // near 1000, not 1005 or 105, shows that the planes came from the matrix.
    Matrix4x4f view;
    view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    camera.SetWorldToCameraMatrix(view);
    camera.CalculateFrustumPlanes(planes, base, false, 100.0f);
    // The far plane of the matrix (z = 1000 from the origin), as exact as a
    // plane taken from a float projection gets.
    EXPECT_NEAR(planes[5].distance, 1000.0f, 0.5f);
    // The distance of 100 no longer moves the far plane but is still subtracted: 1000 - 100 = 900.
    EXPECT_NEAR(base, 900.0f, 0.5f);
}

TEST_F(CameraTest, PointConversions)
{
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 1024.0f, 768.0f));
    Camera& perspective = NewCamera(Vector3f(1.0f, 2.0f, 3.0f));
    perspective.GetGameObject().GetTransform()->SetRotation(
        EulerToQuaternion(Vector3f(0.3f, 0.5f, 0.0f)));
    // Starts as true so that the false expected below has to be written by the call. A point at
    // the camera's own position has no projection and yields zero.
    bool inFront = true;
    EXPECT_EQ(perspective.WorldToScreenPoint(Vector3f(1.0f, 2.0f, 3.0f), &inFront),
              Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(inFront);

    const CameraRay ray = perspective.ScreenPointToRay(Vector2f(512.0f, 384.0f));
    const Vector3f forward = RotateVectorByQuat(
        perspective.GetGameObject().GetTransform()->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(Magnitude(ray.direction - forward), 0.0f, 1e-5f);

    Camera& board = NewBoardCamera();
    // Screen z is the distance ahead of the camera, not a depth-buffer value; going to the world
    // and back must return it together with x and y.
    for (Vector3f screen : {Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1000.0f, 700.0f, 10.0f),
                            Vector3f(100.5f, 20.25f, 3.0f)})
    {
        const Vector3f world = board.ScreenToWorldPoint(screen);
        const Vector3f back = board.WorldToScreenPoint(world, &inFront);
        EXPECT_TRUE(inFront);
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
        EXPECT_NEAR(back.z, screen.z, 1e-4f);
    }
    // The window's centre is the board's centre, its top edge y = 5.
    EXPECT_EQ(board.ScreenToWorldPoint(Vector3f(512.0f, 768.0f, 10.0f)),
              Vector3f(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(board.WorldToViewportPoint(Vector3f(0.0f, 5.0f, 0.0f)), Vector3f(0.5f, 1.0f, 10.0f));
    EXPECT_EQ(board.ViewportToWorldPoint(Vector3f(0.5f, 0.0f, 10.0f)), Vector3f(0.0f, -5.0f, 0.0f));
    const CameraRay down = board.ScreenPointToRay(Vector2f(512.0f, 384.0f));
    EXPECT_EQ(down.direction, Vector3f(0.0f, 0.0f, 1.0f));
    // Rays start on the near plane, not at the camera: -10 + 0.3 = -9.7.
    EXPECT_NEAR(down.origin.z, -9.7f, 1e-4f);
    EXPECT_NEAR(board.GetFarPlaneWorldWidth(), 10.0f * 1024.0f / 768.0f, 1e-3f);
}

TEST_F(CameraTest, CopyFromTakesPoseAndSettingsButNotHDR)
{
    Camera& source = NewCamera(Vector3f(4.0f, 5.0f, 6.0f));
    source.GetGameObject().SetLayer(8);
    source.SetOrthographic(true);
    source.SetOrthographicSize(3.0f);
    source.SetCullingMask(0x10u);
    source.SetHDR(true);
    Camera& copy = NewCamera();
    // The copy starts at the origin, on another layer and with HDR off, so each expected value
    // below except HDR must come from the source.
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetPosition(), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(copy.GetGameObject().GetLayer(), 8u);
    EXPECT_TRUE(copy.GetOrthographic());
    EXPECT_EQ(copy.GetOrthographicSize(), 3.0f);
    EXPECT_EQ(copy.GetCullingMask(), 0x10u);
    EXPECT_FALSE(copy.GetHDR());
    EXPECT_TRUE(copy.GetWorldToClipMatrix().ApproxEqual(source.GetWorldToClipMatrix(), 1e-6f));
}

// The steps build on each other: every viewport or lens value stays until it is replaced, so their
// order matters.
TEST_F(CameraTest, ValidityToRender)
{
    Camera& camera = NewCamera();
    EXPECT_TRUE(camera.IsValidToRender());
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1e-6f, 1.0f));
    EXPECT_FALSE(camera.IsValidToRender());
    // Starts at the right edge, so clipping leaves no width.
    camera.SetNormalizedViewportRect(Rectf(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_FALSE(camera.IsValidToRender());
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    camera.SetFieldOfView(0.0f);
    EXPECT_FALSE(camera.IsValidToRender());
    // The field of view is still 0 here, but an orthographic camera does not use it and becomes
    // valid again.
    camera.SetOrthographic(true);
    EXPECT_TRUE(camera.IsValidToRender());
    // Equal to the default near plane, which leaves no depth range to render.
    camera.SetFarClipPlane(0.3f);
    EXPECT_FALSE(camera.IsValidToRender());
}
}  // namespace
