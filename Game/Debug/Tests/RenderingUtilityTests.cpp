// Baked normals, the depth texture switch and the sorting setter.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Debug/RenderingUtilities.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Mesh.h"
#include "ScriptInterface/ScriptingAPI/MeshFilter.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

using namespace Game::Debug;

namespace BoardTests
{
namespace
{
using TavixEngine::Color;
using TavixEngine::Vector3;
using Vectors = System::ArrayOf<Vector3>;

// Copies the values into a managed array of the same length; an empty vector gives an empty array.
Vectors* ArrayOf(const std::vector<Vector3>& values)
{
    Vectors* array = Vectors::New(int32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        array->Data()[i] = values[i];
    return array;
}

// A unit cube as six faces of four corners, each with the face's normal.
void Cube(std::vector<Vector3>& vertices, std::vector<Vector3>& normals)
{
    // The remainders pick the two axes that span the face. For axis 1 and side -1, y is -0.5, u
    // goes to z, v goes to x and the normal is (0, -1, 0). Three axes, two sides and four corners
    // make 24 vertices, and each cube corner turns up once in three different faces.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f})
            for (float u : {-0.5f, 0.5f})
                for (float v : {-0.5f, 0.5f})
                {
                    Vector3 corner{}, normal{};
                    corner.set_Item(axis, side * 0.5f);
                    corner.set_Item((axis + 1) % 3, u);
                    corner.set_Item((axis + 2) % 3, v);
                    normal.set_Item(axis, side);
                    vertices.push_back(corner);
                    normals.push_back(normal);
                }
}

// Maps 0, 1 and 2 to red, green and blue, so that a channel can be compared with the vector
// component of the same index.
float Channel(Color c, int k)
{
    return k == 0 ? c.r : k == 1 ? c.g : c.b;
}

// Exact on purpose: vertices at one position must get the identical colour, not just a close one.
// It is also false for any NaN channel, as NaN equals nothing.
bool Same(Color a, Color b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Length of the vector held in the three colour channels; alpha carries no direction and is left
// out.
float Length(Color c)
{
    return std::sqrt(c.r * c.r + c.g * c.g + c.b * c.b);
}

TEST(BakedNormals, ACubesCornersTakeTheDiagonalLengthenedByTheSpread)
{
    std::vector<Vector3> vertices, normals;
    Cube(vertices, normals);
    ASSERT_EQ(vertices.size(), 24u);
    auto* colors =
        Game::Debug::MeshNormalColorizer::BakedColors(ArrayOf(normals), ArrayOf(vertices), 1);
    ASSERT_EQ(colors->get_Length(), 24);
    // Eight corners of three vertices that share one colour.
    for (size_t i = 0; i < 24; ++i)
    {
        const Color c = colors->Data()[i];
        int sharing = 0;
        // The vertex counts itself, so three means that it and its two partners from the
        // neighbouring faces agree.
        for (size_t j = 0; j < 24; ++j)
            sharing += vertices[j] == vertices[i] && Same(colors->Data()[j], c);
        EXPECT_EQ(sharing, 3) << i;
        // 54.7356 degrees is the angle between a face normal and the cube's diagonal, and its
        // cosine is 1/√3, about 0.577. Half a unit divided by that gives 0.866. Spread evenly over
        // three axes this is 0.866/√3 = 0.5 per channel, the value checked below.
        EXPECT_NEAR(Length(c), 0.5f / std::cos(54.7356f * 3.14159265f / 180.0f), 1e-4f) << i;
        // Outwards along the corner's diagonal.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(Channel(c, k), vertices[i].get_Item(k) > 0 ? 0.5f : -0.5f, 1e-4f) << i;
        EXPECT_EQ(c.a, 1.0f);
    }
}

TEST(BakedNormals, OneVertexPerPositionKeepsItsNormalHalvedInModeOneWholeOtherwise)
{
    // Serves as both positions and normals, which works because each vector has length one. No
    // position repeats, so there is nothing to average and no spread to lengthen by.
    const std::vector<Vector3> vertices = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0.6f, 0.8f, 0}};
    struct Case
    {
        int32_t mode;
        float scale;
    };
    // In mode 1 the last vertex gives (0.3, 0.4, 0), in the others (0.6, 0.8, 0). Mode 7 stands
    // for any number other than 1 and must behave like 0.
    for (Case c : {Case{1, 0.5f}, {0, 1.0f}, {7, 1.0f}})
    {
        auto* colors = Game::Debug::MeshNormalColorizer::BakedColors(ArrayOf(vertices),
                                                                     ArrayOf(vertices), c.mode);
        for (size_t i = 0; i < vertices.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(Channel(colors->Data()[i], k), vertices[i].get_Item(k) * c.scale, 1e-6f)
                    << c.mode << " " << i;
    }
}

TEST(BakedNormals, NormalsThatCancelGiveBlackInsteadOfNaN)
{
    // A two-sided quad: each corner twice, facing either way.
    std::vector<Vector3> vertices, normals;
    // At each corner (0, 0, 1) and (0, 0, -1) add up to zero, which has no direction to normalise
    // and no angle to measure. The expected result is black with full alpha in both modes.
    for (int side = 0; side < 2; ++side)
        for (Vector3 corner : {Vector3{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
        {
            vertices.push_back(corner);
            normals.push_back({0, 0, side == 0 ? 1.0f : -1.0f});
        }
    for (int32_t mode : {0, 1})
    {
        auto* colors = Game::Debug::MeshNormalColorizer::BakedColors(ArrayOf(normals),
                                                                     ArrayOf(vertices), mode);
        for (int32_t i = 0; i < colors->get_Length(); ++i)
            EXPECT_TRUE(Same(colors->Data()[i], Color{0, 0, 0, 1})) << mode << " " << i;
    }
}

class RenderingUtilityTest : public BoardScene
{
protected:
    // Gives a fresh cube mesh that the caller has to destroy. The vertices are set before the
    // normals, so the 24 normals meet a mesh of 24 vertices.
    TavixEngine::Mesh* NewMesh()
    {
        std::vector<Vector3> vertices, normals;
        Cube(vertices, normals);
        auto* mesh = New<TavixEngine::Mesh>();
        mesh->set_vertices(ArrayOf(vertices));
        mesh->set_normals(ArrayOf(normals));
        return mesh;
    }
};

TEST_F(RenderingUtilityTest, ApplyBakesTheSharedMeshOnceAndWithoutAFilterLogsAnError)
{
    // Inactive at first, so the default mode is read before any callback has run.
    GameObject& object = NewGameObject("Cube", false);
    TavixEngine::Mesh* mesh = NewMesh();
    auto* colorizer = Add<Game::Debug::MeshNormalColorizer>(object);
    EXPECT_EQ(colorizer->Mode, 1);
    Managed(object)->SetActive(true);
    Frame();
    // No filter: one error and nothing else.
    colorizer->ApplyNow = true;
    // Announced before the frame that logs it. The request flag is cleared even when the bake
    // fails, so the second frame must not log the error again.
    TestLog::ExpectError("MeshNormalColorizer: the object has no mesh filter");
    Frame();
    EXPECT_FALSE(colorizer->ApplyNow);
    Frame();
    EXPECT_EQ(mesh->get_colors32()->get_Length(), 0);

    Managed(object)->AddComponent<TavixEngine::MeshFilter>()->set_sharedMesh(mesh);
    // One request followed by two frames: the count of log lines below must still be one, which
    // shows that the bake does not repeat.
    colorizer->ApplyNow = true;
    Frame();
    Frame();
    EXPECT_FALSE(colorizer->ApplyNow);
    EXPECT_EQ(mesh->get_colors32()->get_Length(), 24);
    int baked = 0;
    for (const std::string& line : LogLines())
        baked += line == "MeshNormalColorizer: normals baked into the colours";
    EXPECT_EQ(baked, 1);
    // The mesh is an object of its own and does not go with the game object whose filter refers to
    // it.
    TavixEngine::Object::DestroyImmediate(mesh);
}

TEST_F(RenderingUtilityTest, TheDepthEnablerOnlyTurnsOnDepthForACameraWithoutOne)
{
    using Mode = TavixEngine::DepthTextureMode;
    struct Case
    {
        Mode before, after;
    };
    // Only a camera with no depth mode is changed. One already on DepthNormals must keep exactly
    // that, neither replaced by Depth nor combined with it.
    for (Case c : {Case{Mode::None, Mode::Depth},
                   {Mode::Depth, Mode::Depth},
                   {Mode::DepthNormals, Mode::DepthNormals}})
    {
        GameObject& object = NewGameObject("Eyes", false);
        auto* camera = Managed(object)->AddComponent<TavixEngine::Camera>();
        // Set while the object is inactive, so the enabler finds this mode when it wakes.
        camera->set_depthTextureMode(c.before);
        Add<Game::Debug::CameraDepthEnabler>(object);
        Managed(object)->SetActive(true);
        Frame();
        EXPECT_EQ(camera->get_depthTextureMode(), c.after) << int(c.before);
    }
}

TEST_F(RenderingUtilityTest, TheSortingSetterPutsTheTargetsRendererOnItsLayerAndOrder)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    // Gives the layer "Front" the ID 22. The setter is handed the name and the renderer reports
    // the ID, so the check below proves that the name was looked up.
    tags->ApplyStoredNames({}, {}, {{"Default", 0}, {"Front", 22}});
    GameObject& sprite = NewGameObject("Sprite");
    auto* renderer = Managed(sprite)->AddComponent<TavixEngine::SpriteRenderer>();
    GameObject& object = NewGameObject("Setter", false);
    auto* setter = Add<Game::Debug::SortingLayerSetter>(object);
    EXPECT_EQ(setter->SortingLayerName->ToUTF8(),
              std::string(Game::Debug::kDefaultSortingLayerName));
    // The target is a transform, not the renderer itself; the setter has to find the renderer on
    // it. All three fields are filled before activation, as they are applied in the first frame.
    setter->Target = renderer->get_transform();
    setter->SortingLayerName = System::String::New("Front");
    setter->SortingOrder = 5;
    Managed(object)->SetActive(true);
    Frame();
    EXPECT_EQ(renderer->get_sortingLayerID(), 22);
    EXPECT_EQ(renderer->get_sortingOrder(), 5);
}
}  // namespace
}  // namespace BoardTests
