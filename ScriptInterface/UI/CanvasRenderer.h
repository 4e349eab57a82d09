#pragma once
// CanvasRenderer: the component through which one UI graphic hands its
// geometry to the nearest Canvas above it: vertices in the renderer's local
// space, a colour, a material and a texture, and whether it is a mask. It
// keeps no stored data; changes become dirty bits that SyncToCanvas writes
// into the canvas's elements just before the canvas batches. Main thread only.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "ScriptInterface/UI/CanvasElement.h"

class Canvas;

// What SyncToCanvas refreshes, in the order it does so.
enum CanvasRendererDirty : uint16_t
{
    kCanvasDirtyOwnerIndex = 0x100,
    kCanvasDirtyMatrix = 0x002,
    kCanvasDirtyVertices = 0x020,
    kCanvasDirtyLocalBounds = 0x004,
    kCanvasDirtyRect = 0x001,
    kCanvasDirtyKind = 0x010,
    kCanvasDirtyColor = 0x040,
    kCanvasDirtyInheritedAlpha = 0x080,
    kCanvasDirtyMaterial = 0x008,
    kCanvasDirtyEvenInactive = 0x200,
    kCanvasDirtyAll = 0x1ff,
};

enum CanvasSlotKind
{
    kCanvasOwnSlot = 0,
    kCanvasMaskEndSlot = 2,
};

class CanvasRenderer : public Component
{
    TAVIX_DECLARE_OBJECT_CLASS(CanvasRenderer, Component)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void CleanupBeforeDestroy() override;
    void OnAfterLoad(AwakeMode awakeMode) override;
    void CheckConsistency() override;

    // Always marks the colour dirty, changed or not.
    void SetColor(const ColorRGBA& color);
    const ColorRGBA& GetColor() const { return m_Color; }
    void SetIsMask(bool isMask);
    bool IsMask() const { return m_IsMask; }
    // Instance IDs, 0 for none; dirty only when either changed.
    void SetMaterial(int material, int texture);
    int GetMaterial() const { return m_Material; }
    int GetTexture() const { return m_Texture; }
    int GetMaskMaterial() const { return m_MaskMaterial; }
    int GetMaskEndMaterial() const { return m_MaskEndMaterial; }
    // A null list clears the copy.
    void SetVertices(const UIVertex* vertices, int count);
    const UIVertex* GetVertices() const { return m_Vertices; }
    int GetVertexCount() const { return m_VertexCount; }
    // Empties vertices, colour, material and texture; keeps the mask flag.
    void Clear();

    int GetAbsoluteDepth() const;
    uint16_t GetDirtyFlags() const { return m_DirtyFlags; }
    Canvas* GetCanvas() const;
    const CanvasElementSlot& GetSlot(int kind) const
    {
        return kind == kCanvasMaskEndSlot ? m_MaskEndSlot : m_Slot;
    }

    // Writes the dirty parts into the elements, then clears the bits.
    void SyncToCanvas();
    // While a canvas collects: finds the own canvas and, when it is the
    // collecting one, takes a new element in its list. Returns the own canvas.
    Canvas* AttachToCanvas(Canvas& collecting, int slotKind);

    void HandleTransformChange(int mask);
    void HandleCanvasGroupChange();

protected:
    ~CanvasRenderer() override;

private:
    friend class CanvasManager;
    // Where the canvas manager lists the renderer as dirty; kept by the manager.
    struct DirtyEntry
    {
        Canvas* canvas = nullptr;  // null while not listed
        int index = -1;
    };

    void MarkDirty(uint16_t bits);
    void CreateStencilMaterials();
    void DestroyStencilMaterials();
    void FindCanvas();
    void SyncElement(CanvasElement& element, int kind, uint16_t bits);

    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    UIVertex* m_Vertices = nullptr;
    int m_VertexCount = 0;
    int m_Material = 0;
    int m_MaskMaterial = 0;
    int m_MaskEndMaterial = 0;
    int m_Texture = 0;
    uint16_t m_DirtyFlags = 0;
    bool m_IsMask = false;
    // Found on load and on parent changes; held by ID, since the canvas may
    // be destroyed first.
    PPtr<Canvas> m_Canvas;
    DirtyEntry m_DirtyEntry;
    CanvasElementSlot m_Slot;
    CanvasElementSlot m_MaskEndSlot;
};
