#pragma once
// Canvas: the component that owns a tree of UI graphics. Every CanvasRenderer
// belongs to the nearest Canvas above it; canvases nest, and the outermost
// (the root canvas) decides how the tree reaches the screen. A canvas
// collects one element per renderer below it, keeps them current from the
// renderers' dirty bits, and numbers their drawing order. The CanvasManager
// lists the canvases that draw on their own and keeps each canvas's dirty
// renderers. Main thread only.

#include <cstdint>
#include <map>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "ScriptInterface/UI/CanvasBatchBuilder.h"
#include "ScriptInterface/UI/CanvasElement.h"

class Camera;
class CanvasRenderer;
class Material;

enum CanvasRenderMode
{
    kCanvasScreenSpaceOverlay = 0,
    kCanvasScreenSpaceCamera = 1,
    kCanvasWorldSpace = 2,
};

class Canvas : public Behaviour
{
    TAVIX_DECLARE_OBJECT_CLASS(Canvas, Behaviour)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit Canvas(MemLabelIdentifier label, ObjectCreationMode mode);

    // Makes the canvas manager; the cleanup destroys it.
    static void InitializeClass();
    static void CleanupClass();

    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Stored values.
    int GetStoredRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode; }
    const PPtr<Camera>& GetCameraPPtr() const { return m_Camera; }
    void SetCamera(Camera* camera);
    float GetPlaneDistance() const { return m_PlaneDistance; }
    void SetPlaneDistance(float distance) { m_PlaneDistance = distance; }
    bool GetOwnPixelPerfect() const { return m_PixelPerfect; }
    void SetPixelPerfect(bool pixelPerfect) { m_PixelPerfect = pixelPerfect; }
    bool GetReceivesEvents() const { return m_ReceivesEvents; }
    bool GetOverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool overrideSorting) { m_OverrideSorting = overrideSorting; }
    bool GetOverridePixelPerfect() const { return m_OverridePixelPerfect; }
    void SetOverridePixelPerfect(bool value) { m_OverridePixelPerfect = value; }
    int GetSortingLayerID() const { return m_SortingLayerID; }
    void SetSortingLayerID(int id) { m_SortingLayerID = id; }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = static_cast<int16_t>(order); }
    int GetCachedSortingLayerValue() const { return m_CachedSortingLayerValue; }
    float GetScaleFactor() const { return m_ScaleFactor; }
    float GetReferencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    // On the root: below 0.0001 becomes 0.0001; an unchanged value (or a scale
    // factor that is not a number) does nothing. A change refits the root (for
    // the scale factor) and broadcasts "OnRectTransformDimensionsChange".
    void SetScaleFactor(float scaleFactor);
    void SetReferencePixelsPerUnit(float pixelsPerUnit);

    // Root canvases of modes 0 and 1: the rect transform sized to the screen
    // or the camera's view, scaled to world units; children are visited.
    void UpdateCanvasRectTransform(bool withPlacement);
    // Root canvases of effective mode 1: the plane distance in front of the
    // camera, facing the way it faces.
    void PlaceInFrontOfCamera();
    // The camera a mode-1 root draws with; null when it does not resolve.
    Camera* GetRootCamera() const;

    // The root's mode, except that a mode-1 root whose camera does not
    // resolve counts as overlay.
    int GetRenderMode() const;
    // The flag of the first canvas upwards that has no parent or overrides
    // pixel perfect.
    bool GetPixelPerfect() const;

    Canvas* GetParentCanvas() const { return m_ParentCanvas; }
    const Canvas& GetRootCanvas() const;
    Canvas& GetRootCanvas();
    bool IsRootCanvas() const { return m_ParentCanvas == nullptr; }
    const dynamic_array<Canvas*>& GetChildCanvases() const { return m_ChildCanvases; }
    float GetPlaceholderIndex() const { return m_PlaceholderIndex; }

    CanvasElementList& GetElementList() { return m_Elements; }
    void MarkForRecollect() { m_Elements.recollect = true; }
    void MarkForRebatch() { m_Elements.rebatch = true; }
    // World-to-local matrix of the root canvas's transform.
    const Matrix4x4f& GetRootMatrix() const { return m_RootMatrix; }
    void RefreshRootMatrix();
    void MarkBoundsDirty();
    bool IsBoundsDirty() const { return m_BoundsDirty; }

    // Finds the nearest enabled canvas strictly above and moves between the
    // manager's list and the parents' child lists accordingly.
    void UpdateParentCanvas();
    // Rebuilds the element list from the renderers below, when marked.
    void CollectElements();
    // The canvas group alphas up to the parent canvas, times its alpha.
    float GetCanvasAlpha() const;

    // Collects and syncs as needed and rebuilds the batch sets when an
    // element changed (with no elements while the alpha is 0 or less).
    // Whether any set has a submesh.
    bool UpdateBatches();
    const CanvasBatchSets& GetBatchSets() const { return m_BatchSets; }
    // The batch meshes' bounds of this canvas and its child canvases, in
    // root-canvas space; a zero box while there are none.
    AABB GetBounds();

    // Overlay drawing of the canvas tree over the screen.
    void DrawOverlay();
    // Hands every batch to the cameras as one-frame renderers (all cameras for
    // a null camera); counter numbers them from 1. Nothing for a disabled camera.
    void SubmitToCameras(Camera* camera, int& counter);

    void HandleTransformChange(int mask);

protected:
    ~Canvas() override = default;

private:
    friend class CanvasManager;
    void LeavePlace();
    void JoinPlace();
    void SortChildCanvases();
    void AssignAbsoluteDepths(int& counter);
    template <class DrawBatch>
    void WalkBatches(DrawBatch& draw);
    void DrawOverlayBatch(const CanvasBatchSet& set, int subMesh);
    void SubmitBatch(const CanvasBatchSet& set, int subMesh, Camera* camera, int& counter);

    // Stored.
    int m_RenderMode = kCanvasWorldSpace;
    PPtr<Camera> m_Camera;
    float m_PlaneDistance = 100.0f;
    bool m_PixelPerfect = false;
    bool m_ReceivesEvents = true;
    bool m_OverrideSorting = false;
    bool m_OverridePixelPerfect = false;
    int m_SortingLayerID = 0;
    int16_t m_SortingOrder = 0;

    // Runtime.
    Matrix4x4f m_OverlayMatrix;
    Matrix4x4f m_RootMatrix;
    CanvasElementList m_Elements;
    CanvasBatchSets m_BatchSets;
    Canvas* m_ParentCanvas = nullptr;
    float m_PlaceholderIndex = -1.0f;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
    dynamic_array<Canvas*> m_ChildCanvases;
    Vector3f m_BoundsMin{0.0f, 0.0f, 0.0f};
    Vector3f m_BoundsMax{0.0f, 0.0f, 0.0f};
    bool m_BoundsDirty = true;
    int16_t m_CachedSortingLayerValue = 0;
};

class CanvasManager
{
public:
    CanvasManager() = default;
    ~CanvasManager();
    CanvasManager(const CanvasManager&) = delete;
    CanvasManager& operator=(const CanvasManager&) = delete;

    // An overlay canvas goes after every listed one of equal or smaller
    // sorting order; any other is appended.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    void SortCanvases();
    const dynamic_array<Canvas*>& GetCanvases() const { return m_Canvases; }
    // Position in the list, or the list's length when absent.
    int GetRenderOrder(const Canvas& canvas) const;

    // A renderer is listed once, with one canvas: marking it with another
    // canvas moves it there. Marking a listed renderer again costs no search.
    void MarkRendererDirty(Canvas* canvas, CanvasRenderer& renderer);
    void UnmarkRendererDirty(Canvas* canvas, CanvasRenderer& renderer);
    // Syncs every dirty renderer of the canvas, then empties its list.
    void FlushDirtyRenderers(Canvas& canvas);
    bool IsRendererDirty(Canvas* canvas, const CanvasRenderer& renderer) const;

private:
    void DropDirtyList(dynamic_array<CanvasRenderer*>& list);
    dynamic_array<CanvasRenderer*>& DirtyListOf(Canvas* canvas);

    dynamic_array<Canvas*> m_Canvases;
    // Each renderer knows its place in these lists (CanvasRenderer's dirty entry).
    std::map<Canvas*, dynamic_array<CanvasRenderer*>> m_DirtyRenderers;
    // Renderers are mostly marked canvas by canvas: the last list found (a
    // map entry stays where it is until it is erased).
    Canvas* m_LastDirtyCanvas = nullptr;
    dynamic_array<CanvasRenderer*>* m_LastDirtyList = nullptr;
};

// Null outside the UI module's life.
CanvasManager* GetCanvasManagerPtr();

// The materials canvases draw with when a graphic names none: "Default UI
// Material" on the "UI/Default" shader and "Default Text Material" on "UI/Default
// Font", made on first use and kept; null while the shader cannot be found.
Material* GetDefaultCanvasMaterial();
Material* GetDefaultCanvasTextMaterial();

// The frame's canvas steps, in the order the frame runs them.
void FitCanvasesToScreen();
void PlaceCameraCanvases();
void SendWillRenderCanvases();
void SubmitWorldSpaceCanvases();
void SubmitCameraSpaceCanvases();
void RenderOverlayCanvases();
// Installed by the canvas class into the frame and the stand-alone camera
// render list; removed again at its clean-up.
void InstallCanvasFrameHooks();
void RemoveCanvasFrameHooks();
