/*
 * Provides the classes, graphics device and object helpers that the mesh tests run on. A global
 * environment registers a message-recording receiver class, initialises the classes and installs a
 * shared device, then undoes this in reverse order at the end. Around each test, the fixture
 * installs its own device, saves the graphics caps and tracks the objects it creates by instance
 * ID, so that its teardown can destroy them.
 */
#include "Runtime/Mesh/Tests/MeshTestSupport.h"

#include "Foundation/Utilities/Logging.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Testing/TestClassSetup.h"

namespace
{
RecordingGfxDevice* s_Device = nullptr;

void RecordMeshMessage(Object* receiver, int messageID, MessageData& data)
{
    auto& user = *static_cast<TestMeshUser*>(receiver);
    std::string event = GetMessageHandler().GetMessageName(messageID);
    // Only messages whose parameter is a Mesh carry an object to identify. Those are recorded as
    // the name, a space and the instance ID; the others as the name alone.
    if (data.parameterKind == ClassID(Mesh))
        event += FormatString(" %d", data.GetData<Object*>()->GetInstanceID()).c_str();
    user.messages.push_back(event);
}

void RegisterTestMeshUser()
{
    // The base class has to be registered before a class derived from it, and may already have
    // been.
    if (Object::FindClassInfo(ClassID(NamedObject)) == nullptr)
        NamedObject::RegisterClassInfo();
    RegisterClassInfo(kTestMeshUserClassID, ClassID(NamedObject), "TestMeshUser",
                      sizeof(TestMeshUser), &ClassRegistrationDetail::ProduceObject<TestMeshUser>,
                      false);
}

void InitializeTestMeshUser()
{
    for (const MessageIdentifier* message :
         {&kOnDidModifyMesh, &kOnDidModifyMeshBounds, &kOnDidModifyMeshDelete})
        RegisterMessageHandler(kTestMeshUserClassID, *message, &RecordMeshMessage,
                               message->parameterKind);
}

class MeshTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        // Registered ahead of the initialisation below so that the receiver class takes part in
        // it.
        RegisterClass(kTestMeshUserClassID, &RegisterTestMeshUser, &InitializeTestMeshUser, nullptr,
                      nullptr);
        InitializeClassesForTests();
        s_Device = TAVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
        SetGfxDevice(s_Device);
    }

    void TearDown() override
    {
        // Uninstalled before it is deleted, so the global device pointer never refers to freed
        // memory.
        SetGfxDevice(nullptr);
        TAVIX_DELETE(s_Device, kMemGfxDevice);
        s_Device = nullptr;
        CleanupClassesForTests();
    }
};

// Initialising this variable registers the environment before the tests run. GoogleTest owns the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new MeshTestEnvironment);
}  // namespace

const Vector3f kQuadVertices[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

RecordingGfxDevice& MeshTestDevice()
{
    // Valid only between the environment's SetUp and TearDown. This is the shared device, not the
    // fixture's m_Device.
    return *s_Device;
}

void MeshTest::SetUp()
{
    m_SavedCaps = GetGraphicsCaps();
    SetGfxDevice(&m_Device);  // other suites of this executable set devices of their own
    m_Device.ClearCalls();
}

void MeshTest::TearDown()
{
    // Looking objects up by ID lets a test destroy one early: the lookup then gives null and the
    // object is skipped.
    for (int id : m_Objects)
        if (Object* object = Object::IDToPointer(id))
            DestroySingleObject(object);
    GetGraphicsCaps() = m_SavedCaps;
}

Mesh* MeshTest::NewMesh()
{
    auto* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(mesh->GetInstanceID());
    return mesh;
}

TestMeshUser* MeshTest::NewUser()
{
    auto* user = static_cast<TestMeshUser*>(
        CreateObjectFromClassID(kTestMeshUserClassID, 0, kMemBaseObject, kCreateObjectDefault));
    m_Objects.push_back(user->GetInstanceID());
    return user;
}

void MeshTest::Destroy(Object* object)
{
    DestroySingleObject(object);
}

std::vector<Vector3f> MeshPositions(const Mesh& mesh)
{
    // Sized beforehand, because the extraction writes through a bare pointer.
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    mesh.ExtractVertexArray(positions.data());
    return positions;
}

std::vector<uint32_t> MeshTriangles(const Mesh& mesh)
{
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles);
    return std::vector<uint32_t>(triangles.begin(), triangles.end());
}
