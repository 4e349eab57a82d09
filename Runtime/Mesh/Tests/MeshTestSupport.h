#pragma once
// What the mesh tests share: one recording device current for the whole run
// (mesh formats cache declarations made on it), an object class that records
// the mesh messages it receives, a render user that counts its hooks, and
// meshes made and destroyed through the object model.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Testing/TestClassIDs.h"

class TestMeshUser : public NamedObject
{
public:
    TestMeshUser(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode), node(this)
    {
    }
    int GetClassIDVirtual() const override { return kTestMeshUserClassID; }

    std::vector<std::string> messages;
    MeshMessageUserNode node;

protected:
    ~TestMeshUser() override = default;
};

struct CountingRenderUser : MeshRenderUser
{
    void OnMeshBoundsChanged() override { ++boundsChanged; }
    void OnMeshChanged() override { ++meshChanged; }

    MeshUserNode node{this};
    int boundsChanged = 0;
    int meshChanged = 0;
};

RecordingGfxDevice& MeshTestDevice();

// Each test starts with an empty call log and ends with the device's
// capabilities as they were.
class MeshTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new mesh; destroyed at the end of the test unless the test did.
    Mesh* NewMesh();
    TestMeshUser* NewUser();
    void Destroy(Object* object);

    RecordingGfxDevice& m_Device = MeshTestDevice();

private:
    GraphicsCaps m_SavedCaps;
    std::vector<int> m_Objects;
};

// A quad in the z = 0 plane: (0, 0), (1, 0), (1, 1), (0, 1).
extern const Vector3f kQuadVertices[4];

// A mesh's positions, and the triangle lists of all its sub-meshes.
std::vector<Vector3f> MeshPositions(const Mesh& mesh);
std::vector<uint32_t> MeshTriangles(const Mesh& mesh);
