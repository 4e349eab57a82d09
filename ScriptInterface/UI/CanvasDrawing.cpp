// Canvases reaching the screen: the walk over a canvas's batch sets, overlay
// drawing straight to the device, hand-over to the cameras as one-frame
// renderers, the default materials and the canvas steps of the frame.

#include <cmath>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GfxDevice/DeviceMatrices.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "ScriptInterface/UI/Canvas.h"

namespace
{
// Overlay canvases pass the depth test always, the others when less or equal.
constexpr float kGUIZTestLessEqual = 4.0f;
constexpr float kGUIZTestAlways = 8.0f;
constexpr int kCanvasHideFlags = kHideFlagHideAndDontSave;

Transform& TransformOf(const Canvas& canvas)
{
    return *canvas.GetGameObject().GetTransform();
}

// The mode is a global shader property that holds until the next call, so each drawing path sets
// its own value before it draws or submits.
void SetGUIZTestMode(float mode)
{
    static const int name = FastPropertyName::NameToIndex("tavix_GUIZTestMode");
    GetShaderGlobalState().globalProperties.SetFloat(name, mode);
}

// Kept by instance ID: a material destroyed with its world is made again.
Material* DefaultMaterial(PPtr<Material>& kept, const char* shaderName, const char* materialName)
{
    if (Material* material = kept.Deref())
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(shaderName) : nullptr;
    // Nothing is kept on failure, so the next call tries again.
    if (shader == nullptr)
        return nullptr;
    Material* material = Material::CreateMaterial(shader, kCanvasHideFlags);
    material->SetName(materialName);
    kept = PPtr<Material>(material);
    return material;
}

template <class Visit>
void ForEachListedCanvas(Visit visit)
{
    if (CanvasManager* manager = GetCanvasManagerPtr())
    {
        // A step may list or unlist canvases (scripts run in between); walk a copy.
        dynamic_array<Canvas*> canvases(kMemTempAlloc);
        canvases.assign(manager->GetCanvases().begin(), manager->GetCanvases().end());
        for (Canvas* canvas : canvases)
            visit(*canvas);
    }
}

// Hands one camera the world-space canvases and those camera-space canvases whose root camera it
// is. Overlay canvases match neither test; RenderOverlayCanvases draws them.
void SubmitForCamera(Camera& camera, int& counter)
{
    ForEachListedCanvas(
        [&](Canvas& canvas)
        {
            const int mode = canvas.GetRenderMode();
            if (mode == kCanvasWorldSpace ||
                (mode == kCanvasScreenSpaceCamera && canvas.GetRootCamera() == &camera))
                canvas.SubmitToCameras(&camera, counter);
        });
}

// Repeats the order of the frame steps for a camera rendered on its own: place the canvases, let
// scripts react, then submit. Submission comes last because it updates the batches, which can then
// take in what the scripts changed.
void OnStandaloneCameraRender(Camera& camera)
{
    PlaceCameraCanvases();
    SendWillRenderCanvases();
    SetGUIZTestMode(kGUIZTestLessEqual);
    int counter = 0;
    SubmitForCamera(camera, counter);
}
}  // namespace

// A nested-canvas submesh draws the next sorted child canvas in its place;
// without any submesh the children draw in child order.
template <class DrawBatch>
void Canvas::WalkBatches(DrawBatch& draw)
{
    // Counts across all sets, not per set, because the nth nested submesh of the canvas stands for
    // its nth child. With submeshes geometry, nested, geometry and one child, the child draws
    // between the two parts of its parent.
    size_t nextChild = 0;
    bool anySubMesh = false;
    for (const auto& [number, set] : m_BatchSets)
        for (size_t i = 0; i < set.materials.size(); ++i)
        {
            anySubMesh = true;
            if (set.nestedFlags[i] == 0)
                draw(set, static_cast<int>(i));
            else if (nextChild < m_ChildCanvases.size())
            {
                Canvas& child = *m_ChildCanvases[nextChild++];
                child.UpdateBatches();
                child.WalkBatches(draw);
            }
        }
    if (anySubMesh)
        return;
    // Reached only when the canvas has no submesh of its own, so nothing marks the children's
    // places.
    for (Canvas* child : m_ChildCanvases)
    {
        child->UpdateBatches();
        child->WalkBatches(draw);
    }
}

// Draws this canvas and its children to the device at once. False from UpdateBatches ends the call
// only when there are no children, since a child can still have batches of its own.
void Canvas::DrawOverlay()
{
    if (!UpdateBatches() && m_ChildCanvases.empty())
        return;
    GfxDevice& device = GetGfxDevice();
    float width = 0.0f, height = 0.0f;
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        width = static_cast<float>(screen->GetWidth());
        height = static_cast<float>(screen->GetHeight());
    }
    m_OverlayMatrix.SetOrtho(0.0f, width, 0.0f, height, -1000.0f, 1000.0f);
    // Batched vertices are already in root-canvas space, so only the root's transform is left to
    // apply. It is folded into the projection, and view and world stay identity; setting it as the
    // world matrix too would apply it twice.
    m_OverlayMatrix *= TransformOf(GetRootCanvas()).GetLocalToWorldMatrix();
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(m_OverlayMatrix);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    auto draw = [this](const CanvasBatchSet& set, int subMesh) { DrawOverlayBatch(set, subMesh); };
    WalkBatches(draw);
}

void Canvas::DrawOverlayBatch(const CanvasBatchSet& set, int subMesh)
{
    // Sets keep materials by instance ID, so one destroyed since batching comes back null here and
    // its submesh is skipped.
    Material* material = PPtr<Material>(set.materials[subMesh]).Deref();
    if (material == nullptr || set.mesh == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const PropertyBlock* sheet = set.sheets[subMesh];
    const int passes = material->GetPassCount();
    for (int pass = 0; pass < passes; ++pass)
    {
        const ChannelAssigns* channels = material->SetPass(pass, GetShaderGlobalState());
        if (channels == nullptr)
            continue;
        // Applied after SetPass, and again for each pass, so that the sheet's values override what
        // the material has just set.
        if (sheet != nullptr)
            ApplyPropertyBlock(device, *sheet);
        DrawMeshRaw(*channels, *set.mesh, subMesh, nullptr);
    }
}

// A null camera is passed on to the renderers as it is, which is how SubmitWorldSpaceCanvases
// calls this; a given camera must be enabled.
void Canvas::SubmitToCameras(Camera* camera, int& counter)
{
    if (camera != nullptr && !camera->GetEnabled())
        return;
    if (!UpdateBatches() && m_ChildCanvases.empty())
        return;
    auto submit = [this, camera, &counter](const CanvasBatchSet& set, int subMesh)
    { SubmitBatch(set, subMesh, camera, counter); };
    WalkBatches(submit);
}

// Here "this" is the canvas that began the walk, even for submeshes of its children, so sorting
// and layer come from it and not from the child.
void Canvas::SubmitBatch(const CanvasBatchSet& set, int subMesh, Camera* camera, int& counter)
{
    Canvas& root = GetRootCanvas();
    // Climbs to the nearest canvas that overrides sorting, or to the topmost one if none does.
    const Canvas* sorting = this;
    while (sorting->m_ParentCanvas != nullptr && !sorting->m_OverrideSorting)
        sorting = sorting->m_ParentCanvas;
    // Rises before use, so the first renderer of a round gets 1 and later ones higher numbers,
    // across canvases too, which records the order of the walk.
    ++counter;
    IntermediateRenderer* renderer = AddMeshIntermediateRendererWithSortingOrder(
        TransformOf(root).GetLocalToWorldMatrix(), set.mesh, counter, root.GetBounds(),
        PPtr<Material>(set.materials[subMesh]), static_cast<int>(GetGameObject().GetLayer()), 0,
        false, subMesh, camera);
    // Copied, because the set owns the sheet and destroys it when the batch sets are cleared.
    if (const PropertyBlock* sheet = set.sheets[subMesh])
        renderer->GetProperties() = *sheet;
    renderer->PropertiesChanged();
    // The layer outweighs the order. Layer 0 with order 0 gives 0x80008000 once unsigned, and
    // layer 1 with order 0 gives 0x80018000. Order 32767 in layer 0 gives 0x8000FFFF, still below
    // the 0x80010000 of order -32768 in layer 1, so layers stay apart while orders keep to that
    // range.
    const int key =
        sorting->m_CachedSortingLayerValue * 65536 + sorting->m_SortingOrder - 2147450880;
    renderer->SetSortingKey(static_cast<uint32_t>(key));
}

Material* GetDefaultCanvasMaterial()
{
    static PPtr<Material> s_Material;
    return DefaultMaterial(s_Material, "UI/Default", "Default UI Material");
}

Material* GetDefaultCanvasTextMaterial()
{
    static PPtr<Material> s_Material;
    return DefaultMaterial(s_Material, "UI/Default Font", "Default Text Material");
}

void FitCanvasesToScreen()
{
    ForEachListedCanvas([](Canvas& canvas) { canvas.UpdateCanvasRectTransform(false); });
}

void PlaceCameraCanvases()
{
    ForEachListedCanvas(
        [](Canvas& canvas)
        {
            if (canvas.GetRenderMode() == kCanvasScreenSpaceCamera)
                canvas.PlaceInFrontOfCamera();
        });
}

void SendWillRenderCanvases()
{
    static ScriptingMethodPtr s_Method = nullptr;
    if (!ScriptRuntimeIsInitialized())
        return;
    // Looked up once and kept; a failed lookup leaves it null, so the next call looks again.
    if (s_Method == nullptr)
        s_Method = ScriptingInvocation("TavixEngine.dll", "TavixEngine", "Canvas",
                                       "SendWillRenderCanvases")
                       .method;
    if (s_Method == nullptr)
        return;
    ScriptingInvocation invocation(s_Method);
    invocation.Invoke();
}

void SubmitWorldSpaceCanvases()
{
    SetGUIZTestMode(kGUIZTestLessEqual);
    int counter = 0;
    ForEachListedCanvas(
        [&counter](Canvas& canvas)
        {
            if (canvas.GetRenderMode() == kCanvasWorldSpace)
                canvas.SubmitToCameras(nullptr, counter);
        });
}

void SubmitCameraSpaceCanvases()
{
    SetGUIZTestMode(kGUIZTestLessEqual);
    int counter = 0;
    ForEachListedCanvas(
        [&counter](Canvas& canvas)
        {
            if (canvas.GetRenderMode() == kCanvasScreenSpaceCamera)
                canvas.SubmitToCameras(canvas.GetRootCamera(), counter);
        });
}

void RenderOverlayCanvases()
{
    if (!IsGfxDevice())
        return;
    // A camera may have left a smaller viewport, while overlays are laid out over the whole
    // window.
    if (RenderRegistry* registry = GetRenderRegistryPtr())
        SetGLViewport(registry->GetWindowRect());
    SetGUIZTestMode(kGUIZTestAlways);
    ForEachListedCanvas(
        [](Canvas& canvas)
        {
            if (canvas.GetRenderMode() == kCanvasScreenSpaceOverlay)
                canvas.DrawOverlay();
        });
}

void InstallCanvasFrameHooks()
{
    InstallFrameStep(FrameStep::CanvasFitToScreen, "TavixUI", &FitCanvasesToScreen);
    InstallFrameStep(FrameStep::CanvasFollowCamera, "TavixUI", &PlaceCameraCanvases);
    InstallFrameStep(FrameStep::CanvasSendWillRender, "TavixUI", &SendWillRenderCanvases);
    InstallFrameStep(FrameStep::CanvasBuildWorldSpaceBatches, "TavixUI", &SubmitWorldSpaceCanvases);
    InstallFrameStep(FrameStep::CanvasBuildCameraSpaceBatches, "TavixUI",
                     &SubmitCameraSpaceCanvases);
    InstallFrameStep(FrameStep::CanvasRenderOverlays, "TavixUI", &RenderOverlayCanvases);
    // Taken out first so that a second install leaves the callback registered once; registered
    // twice, it would submit each canvas twice.
    GetGlobalCallbacks().beginStandaloneCameraRender.Unregister(&OnStandaloneCameraRender);
    GetGlobalCallbacks().beginStandaloneCameraRender.Register(&OnStandaloneCameraRender);
}

// Mirrors InstallCanvasFrameHooks; a step added there needs its line here too, or it stays
// installed after removal.
void RemoveCanvasFrameHooks()
{
    RemoveFrameStep(FrameStep::CanvasFitToScreen, "TavixUI");
    RemoveFrameStep(FrameStep::CanvasFollowCamera, "TavixUI");
    RemoveFrameStep(FrameStep::CanvasSendWillRender, "TavixUI");
    RemoveFrameStep(FrameStep::CanvasBuildWorldSpaceBatches, "TavixUI");
    RemoveFrameStep(FrameStep::CanvasBuildCameraSpaceBatches, "TavixUI");
    RemoveFrameStep(FrameStep::CanvasRenderOverlays, "TavixUI");
    GetGlobalCallbacks().beginStandaloneCameraRender.Unregister(&OnStandaloneCameraRender);
}
