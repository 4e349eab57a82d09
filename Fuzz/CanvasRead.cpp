// Stored canvases and canvas groups over untrusted bytes. The first byte picks
// the reader (value % 3: 0 native, 1 byte-swapped, 2 matched against the
// class's own type tree), the class (value / 3 % 2: canvas, canvas group) and
// whether a canvas is given the world's camera afterwards (value / 6 % 2); the
// rest is the stored form. Whatever the bytes, what the object writes reads
// back into an object that writes the same bytes, a canvas group's alpha lies
// in [0, 1] after the consistency check, and the object then joins a game
// object above a renderer holding a quad and plays a frame's canvas steps on
// the null device.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "Fuzz/CanvasStoredForms.h"
#include "Fuzz/FuzzDevice.h"
#include "Fuzz/FuzzSeeds.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptInterface/UI/Canvas.h"
#include "ScriptInterface/UI/CanvasGroup.h"
#include "ScriptInterface/UI/CanvasRenderer.h"

namespace
{
struct World
{
    // Held for the whole run; a pointer keeps them reachable once the
    // runtime's object map is gone.
    Camera* camera = nullptr;
    Material* material = nullptr;
};

const World& Setup()
{
    static const World world = []
    {
        FuzzStartGameObjects();
        World made;
        const char* cameraComponents[] = {"Transform", "Camera"};
        GameObject& cameraObject =
            CreateGameObjectWithHideFlags("Camera", true, 0, cameraComponents, 2);
        made.camera = static_cast<Camera*>(cameraObject.QueryComponentExactClass(ClassID(Camera)));
        made.material = FuzzNewObject<Material>();
        return made;
    }();
    return world;
}

// A root game object with a rect transform and a child whose renderer holds a
// quad of the world's material.
GameObject& NewRootWithQuad(const World& world)
{
    const char* rootComponents[] = {"RectTransform"};
    GameObject& root = CreateGameObjectWithHideFlags("Root", true, 0, rootComponents, 1);
    const char* quadComponents[] = {"RectTransform", "CanvasRenderer"};
    GameObject& quad = CreateGameObjectWithHideFlags("Quad", true, 0, quadComponents, 2);
    quad.GetTransform()->SetParent(root.GetTransform(), kLocalPositionStays);
    UIVertex vertices[4] = {};
    const Vector3f corners[4] = {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}};
    for (int i = 0; i < 4; ++i)
    {
        vertices[i].position = corners[i];
        vertices[i].color = ColorRGBA32(255, 255, 255, 255);
    }
    auto& renderer =
        *static_cast<CanvasRenderer*>(quad.QueryComponentExactClass(ClassID(CanvasRenderer)));
    renderer.SetVertices(vertices, 4);
    renderer.SetMaterial(world.material->GetInstanceID(), 0);
    return root;
}

void PlayCanvasFrame()
{
    FitCanvasesToScreen();
    PlaceCameraCanvases();
    SubmitWorldSpaceCanvases();
    SubmitCameraSpaceCanvases();
    RenderOverlayCanvases();
    GetRendererScene().ClearIntermediateRenderers();
    DeleteUnrenderedCameraIntermediateRenderers();
}

template <class T>
void Play(const World& world, int reader, bool useCamera, const uint8_t* data, size_t size)
{
    T* object = FuzzNewObject<T>();
    FuzzReadObject(reader, data, size, *object, &FuzzNewObject<T>);
    // Only objects that name no game object: a copy would name the same one.
    if (object->GetGameObjectPtr() != nullptr)
    {
        object->CheckConsistency();
        DestroyObjectImmediate(object);
        return;
    }
    FuzzCheckRoundTrip(*object);
    object->CheckConsistency();
    if constexpr (std::is_same_v<T, CanvasGroup>)
    {
        if (!(object->GetAlpha() >= 0.0f && object->GetAlpha() <= 1.0f))
            __builtin_trap();
    }
    else if (useCamera)
        object->SetCamera(world.camera);
    GameObject& root = NewRootWithQuad(world);
    root.AttachComponentAndNotify(*object);
    PlayCanvasFrame();
    DestroyObjectImmediate(&root);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const World& world = Setup();
    if (size == 0)
        return 0;
    const int reader = data[0] % 3;
    const bool useCamera = data[0] / 6 % 2 != 0;
    if (data[0] / 3 % 2 == 0)
        Play<Canvas>(world, reader, useCamera, data + 1, size - 1);
    else
        Play<CanvasGroup>(world, reader, useCamera, data + 1, size - 1);
    return 0;
}

// Canvases in each render mode (the camera one with and without the world's
// camera) and canvas groups, in each reader's form.
FuzzSeeds MakeFuzzSeeds()
{
    const std::vector<uint8_t> overlay = StoredCanvasForm(false, kCanvasScreenSpaceOverlay, -3, 1);
    const std::vector<uint8_t> onCamera = StoredCanvasForm(false, kCanvasScreenSpaceCamera, 7, 0);
    const std::vector<uint8_t> group = StoredCanvasGroupForm(false, 0.5f, 1);
    return {
        {"canvas-overlay-native", FuzzJoin({0}, overlay)},
        {"canvas-overlay-swapped",
         FuzzJoin({1}, StoredCanvasForm(true, kCanvasScreenSpaceOverlay, -3, 1))},
        {"canvas-overlay-type-tree", FuzzJoin({2}, overlay)},
        {"canvas-camera-native", FuzzJoin({6}, onCamera)},
        {"canvas-camera-type-tree", FuzzJoin({8}, onCamera)},
        {"canvas-camera-without-camera", FuzzJoin({0}, onCamera)},
        {"canvas-world-native", FuzzJoin({0}, StoredCanvasForm(false, kCanvasWorldSpace, 300, 0))},
        {"group-native", FuzzJoin({3}, group)},
        {"group-swapped", FuzzJoin({4}, StoredCanvasGroupForm(true, 0.5f, 1))},
        {"group-type-tree", FuzzJoin({5}, group)},
    };
}
