#pragma once
// Rendering helpers that content designers attach to objects: a camera that
// renders a depth texture, smoothed normals baked into a mesh's vertex colours
// (for shaders that push vertices out along them), and a renderer put on a
// sorting layer and order.

#include <cstdint>

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Mesh;
}

namespace Game::Debug
{
extern const char* const kDefaultSortingLayerName;

#define CAMERA_DEPTH_ENABLER_MEMBERS(X) X(Method, Start, kScriptingMethodPrivate)

class CameraDepthEnabler : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CameraDepthEnabler, TavixEngine::MonoBehaviour)

    // Depth when the camera renders none; any other mode stays.
    void Start();

    TAVIX_MANAGED_MEMBERS(CAMERA_DEPTH_ENABLER_MEMBERS)
};

#define MESH_NORMAL_COLORIZER_MEMBERS(X)                                                           \
    X(Constructor)                                                                                 \
    X(Field, int32_t, Mode, kScriptingFieldPublic)                                                 \
    X(Field, bool, ApplyOnStart, kScriptingFieldPublic)                                            \
    X(Field, bool, ApplyNow, kScriptingFieldPublic)                                                \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, Update, kScriptingMethodPrivate)                                                     \
    X(Methods, Apply, BakeNormals)

class MeshNormalColorizer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MeshNormalColorizer, TavixEngine::MonoBehaviour)

    void ctor() { Mode = 1; }
    void Start();
    // ApplyNow is a one-shot request.
    void Update();
    // Bakes the mesh filter's shared mesh (the asset itself).
    void Apply();
    void BakeNormals(TavixEngine::Mesh* mesh);
    // The colours BakeNormals gives: the vertices grouped by position, each
    // group's summed normal normalised and, in mode 1, lengthened by how far
    // the group's normals spread (0.5 for normals that agree). A group whose
    // normals cancel gets (0, 0, 0, 1).
    static System::ArrayOf<TavixEngine::Color>*
    BakedColors(System::ArrayOf<TavixEngine::Vector3>* normals,
                System::ArrayOf<TavixEngine::Vector3>* vertices, int32_t mode);

    TAVIX_MANAGED_MEMBERS(MESH_NORMAL_COLORIZER_MEMBERS)
};

#define SORTING_LAYER_SETTER_MEMBERS(X)                                                            \
    X(Constructor)                                                                                 \
    X(Field, TavixEngine::Component*, Target, kScriptingFieldPublic)                               \
    X(Field, System::String*, SortingLayerName, kScriptingFieldPublic)                             \
    X(Field, int32_t, SortingOrder, kScriptingFieldPublic)                                         \
    X(Method, Start, kScriptingMethodPrivate)

class SortingLayerSetter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SortingLayerSetter, TavixEngine::MonoBehaviour)

    void ctor();
    // The layer's name, then the order, on Target's renderer.
    void Start();

    TAVIX_MANAGED_MEMBERS(SORTING_LAYER_SETTER_MEMBERS)
};
}  // namespace Game::Debug
