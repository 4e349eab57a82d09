#pragma once
// The flat list a canvas draws from: one CanvasElement per canvas renderer
// (plus one per mask end and per nested canvas), and the slots through which
// each renderer finds its elements again. The list owns nothing it points to.

#include <cstdint>
#include <limits>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/TextRendering/TextLayout.h"

using TextRenderingPrivate::UIVertex;

enum CanvasElementKind
{
    kCanvasElementGeometry = 0,
    kCanvasElementMask = 1,     // draws with the stencil-writing material
    kCanvasElementMaskEnd = 2,  // draws with the stencil-clearing material
};

struct CanvasElement
{
    int material = 0;
    int texture = 0;
    int ownerIndex = 0;
    Matrix4x4f matrix;  // renderer space to root-canvas space
    Vector3f localMin{std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::infinity()};
    Vector3f localMax{-std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity()};
    Rectf rect{0.0f, 0.0f, 0.0f, 0.0f};  // in root-canvas space
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    float inheritedAlpha = 1.0f;
    const UIVertex* vertices = nullptr;
    int vertexCount = 0;
    int kind = kCanvasElementGeometry;
    bool isNestedCanvas = false;
};

// The x/y extent, in root-canvas space, of the element's local box carried
// by its matrix.
Rectf RootRectOf(const CanvasElement& element);

class Canvas;
struct CanvasElementList;

struct CanvasElementSlot
{
    CanvasElementList* list = nullptr;  // null while empty
    int elementIndex = -1;
    int slotIndex = -1;  // position in the list's slot table
    int absoluteDepth = -1;

    bool IsEmpty() const { return list == nullptr; }
};

struct CanvasElementList
{
    Canvas* owner = nullptr;  // the canvas whose list it is
    dynamic_array<CanvasElementSlot*> slots;
    dynamic_array<CanvasElement> elements;
    bool rebatch = false;
    bool recollect = false;

    // A new element and a slot-table entry for the slot, which is filled in.
    void Attach(CanvasElementSlot& slot);
    // A new element with no slot (a nested canvas's placeholder); its index.
    int AppendUnslotted();
    // Empties every slot that points into the list, then the list itself.
    void ReleaseAll();
};

// The slot's table entry becomes empty and the slot is reset; its list is
// marked for re-collection and re-batching. Nothing for an empty slot.
void ReleaseCanvasElementSlot(CanvasElementSlot& slot);
