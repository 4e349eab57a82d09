/*
 * Three independent components that do their work from Start, the colorizer's if its flag asks for
 * it. The colorizer can also run again: Update answers a request flag by calling Apply, which
 * finds the shared mesh and passes it to BakeNormals, and that writes what BakedColors computes
 * from normals and positions. BakedColors touches no mesh itself. The other two set a camera's
 * depth mode and a renderer's sorting values once.
 */
#include "Game/Debug/RenderingUtilities.h"

#include <vector>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Mathf.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/MeshFilter.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"

using namespace Game::Board;

namespace Game::Debug
{
const char* const kDefaultSortingLayerName = "Default";

namespace
{
using TavixEngine::Color;
using TavixEngine::Vector3;

const char* const kNoMeshFilterError = "MeshNormalColorizer: the object has no mesh filter";
const char* const kNoSharedMeshError = "MeshNormalColorizer: the mesh filter has no mesh";
const char* const kBakedLogText = "MeshNormalColorizer: normals baked into the colours";
}  // namespace

void CameraDepthEnabler::Start()
{
    auto* camera = Deref(GetComponent<TavixEngine::Camera>());
    if (camera->get_depthTextureMode() == TavixEngine::DepthTextureMode::None)
        camera->set_depthTextureMode(TavixEngine::DepthTextureMode::Depth);
}

void MeshNormalColorizer::Start()
{
    if (ApplyOnStart)
        Apply();
}

void MeshNormalColorizer::Update()
{
    if (!ApplyNow)
        return;
    // Cleared before the work, so an Apply that ends in an error logs it once and not on each
    // frame.
    ApplyNow = false;
    Apply();
}

void MeshNormalColorizer::Apply()
{
    auto* filter = GetComponent<TavixEngine::MeshFilter>();
    if (!TavixEngine::Object::op_Implicit(filter))
    {
        GameLog::LogError(System::String::New(kNoMeshFilterError), get_gameObject());
        return;
    }
    TavixEngine::Mesh* mesh = filter->get_sharedMesh();
    if (!TavixEngine::Object::op_Implicit(mesh))
    {
        GameLog::LogError(kNoSharedMeshError);
        return;
    }
    BakeNormals(mesh);
    GameLog::Log(System::String::New(kBakedLogText), get_gameObject());
}

void MeshNormalColorizer::BakeNormals(TavixEngine::Mesh* mesh)
{
    // Normals and positions are read and the colours alone are written, so baking twice gives the
    // same result as baking once.
    mesh->set_colors(BakedColors(mesh->get_normals(), mesh->get_vertices(), Mode));
}

System::ArrayOf<Color>* MeshNormalColorizer::BakedColors(System::ArrayOf<Vector3>* normals,
                                                         System::ArrayOf<Vector3>* vertices,
                                                         int32_t mode)
{
    // The normals set the count: an empty array of them gives empty colours, and vertices must be
    // at least as long.
    const int32_t count = Deref(normals)->get_Length();
    auto* colors = System::ArrayOf<Color>::New(count);
    // Each group's vertices in vertex order; a vertex joins the first group
    // whose first vertex it equals.
    std::vector<std::vector<int32_t>> groups;
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector3 position = Deref(vertices)->Data()[i];
        bool placed = false;
        for (std::vector<int32_t>& group : groups)
            if (vertices->Data()[group.front()] == position)
            {
                group.push_back(i);
                placed = true;
                break;
            }
        if (!placed)
            groups.push_back({i});
    }
    for (const std::vector<int32_t>& group : groups)
    {
        Vector3 n = Vector3::get_zero();
        for (int32_t i : group)
            n = n + normals->Data()[i];
        n = Vector3::Normalize(n);
        Color color{0.0f, 0.0f, 0.0f, 1.0f};
        // Normals that cancel leave no direction (and mode 1 would divide by zero).
        if (n.get_sqrMagnitude() > 0.0f)
        {
            if (mode == 1)
            {
                float sum = 0.0f;
                for (int32_t i : group)
                    sum += Vector3::Dot(normals->Data()[i], n);
                // n is the sum divided by its length, so this mean equals that length over the
                // count and is above zero here.
                const float m = sum / float(group.size());
                // The angle of m in degrees is taken from 90 and its sine used, which is again the
                // cosine, m. For normals (1, 0, 0) and (0, 1, 0), n is (0.707, 0.707, 0) and m is
                // 0.707: 45 degrees, f = 0.707, so n becomes (0.5, 0.5, 0), half a unit along each
                // normal.
                const float f = TavixEngine::Mathf::Sin(
                    (TavixEngine::Mathf::Acos(m) * -57.29578f + 180.0f + -90.0f) * 0.017453292f);
                n = n * (0.5f / f);
            }
            // Components are stored without mapping to 0..1, so a normal along -y gives a negative
            // green channel.
            color = Color{n.x, n.y, n.z, 1.0f};
        }
        // Vertices split at a hard edge share one colour, so a shader moving them along it keeps
        // them together.
        for (int32_t i : group)
            colors->Data()[i] = color;
    }
    return colors;
}

void SortingLayerSetter::ctor()
{
    SortingLayerName = System::String::New(kDefaultSortingLayerName);
}

void SortingLayerSetter::Start()
{
    auto* renderer = Deref(Deref(Target)->GetComponent<TavixEngine::Renderer>());
    renderer->set_sortingLayerName(SortingLayerName);
    renderer->set_sortingOrder(SortingOrder);
}
}  // namespace Game::Debug

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::CameraDepthEnabler, "Game.Debug", "Game.Puzzle",
                                 "CameraDepthEnabler", CAMERA_DEPTH_ENABLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::MeshNormalColorizer, "Game.Debug", "Game.Puzzle",
                                 "MeshNormalColorizer", MESH_NORMAL_COLORIZER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::SortingLayerSetter, "Game.Debug", "Game.Puzzle",
                                 "SortingLayerSetter", SORTING_LAYER_SETTER_MEMBERS);
