/*
 * Builds small canvas scenes for the tests and destroys them afterwards. Objects are made through
 * NewObject, which remembers those without a parent so that the fixture's destructor can remove
 * whole trees; NewCanvas and NewQuad build on it. Nothing made this way has elements until Refresh
 * collects the canvas and syncs its renderers. A static initializer also registers a listener
 * component that counts dimension messages.
 */
#include "ScriptInterface/UI/Tests/CanvasTestSupport.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/MessageHandler.h"

namespace
{
// The cast holds because this handler is registered for the listener's class id alone.
void CountDimensionsChange(Object* receiver, int, MessageData&)
{
    ++static_cast<TestDimensionsListener*>(receiver)->changes;
}

void RegisterTestDimensionsListener()
{
    // The base class has to be registered before the class derived from it, and may already be
    // there, depending on the order of registration.
    if (Object::FindClassInfo(ClassID(Component)) == nullptr)
        Component::RegisterClassInfo();
    RegisterClassInfo(kTestDimensionsListenerClassID, ClassID(Component), "TestDimensionsListener",
                      sizeof(TestDimensionsListener),
                      &ClassRegistrationDetail::ProduceObject<TestDimensionsListener>, false);
}

void InitializeTestDimensionsListener()
{
    RegisterMessageHandler(kTestDimensionsListenerClassID, kOnRectTransformDimensionsChange,
                           &CountDimensionsChange, 0);
}

// Before the test world registers every class.
[[maybe_unused]] const int s_Registered =
    (RegisterClass(kTestDimensionsListenerClassID, &RegisterTestDimensionsListener,
                   &InitializeTestDimensionsListener, nullptr, nullptr),
     0);
}  // namespace

std::vector<UIVertex> QuadVertices(float x, float y, float w, float h, ColorRGBA32 color)
{
    std::vector<UIVertex> quad(4);
    const Vector3f corners[] = {{x, y, 0}, {x, y + h, 0}, {x + w, y + h, 0}, {x + w, y, 0}};
    for (int i = 0; i < 4; ++i)
    {
        quad[i] = UIVertex();
        quad[i].position = corners[i];
        quad[i].normal = Vector3f(0, 0, -1);
        quad[i].color = color;
        // Corners 2 and 3 are on the right and get u = 1; corners 1 and 2 are at the top and get v
        // = 1. So the four run (0, 0), (0, 1), (1, 1), (1, 0).
        quad[i].uv0 = Vector2f(i >= 2 ? 1.0f : 0.0f, (i == 1 || i == 2) ? 1.0f : 0.0f);
        quad[i].tangent = Vector4f(1, 0, 0, -1);
    }
    return quad;
}

// Destroys the roots, newest first, and their children with them. A test may destroy a child or a
// component itself, but not a root, whose pointer would stay in the list.
CanvasFixture::~CanvasFixture()
{
    for (auto it = m_Roots.rbegin(); it != m_Roots.rend(); ++it)
        DestroyObjectImmediate(*it);
}

GameObject& CanvasFixture::NewObject(const char* name, GameObject* parent,
                                     std::initializer_list<const char*> components, bool active)
{
    std::vector<const char*> names = {"RectTransform"};
    names.insert(names.end(), components.begin(), components.end());
    GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, names.data(),
                                                           static_cast<int>(names.size()));
    // The local position is kept, so a new child starts at its parent's origin wherever the parent
    // stands.
    if (parent != nullptr)
        gameObject.GetTransform()->SetParent(parent->GetTransform(), kLocalPositionStays);
    else
        m_Roots.push_back(&gameObject);
    return gameObject;
}

Canvas& CanvasFixture::NewCanvas(const char* name, GameObject* parent, int renderMode)
{
    GameObject& gameObject = NewObject(name, parent, {"Canvas"});
    Canvas& canvas = Get<Canvas>(gameObject);
    // Compares the stored mode, because the effective one can differ: a nested canvas reports its
    // root's mode.
    if (renderMode != canvas.GetStoredRenderMode())
    {
        // The mode changes while the canvas is disabled, so that it enters the manager's list
        // already in its final mode.
        canvas.SetEnabled(false);
        canvas.SetRenderMode(renderMode);
        canvas.SetEnabled(true);
    }
    return canvas;
}

// The offset goes into the vertices and not into the transform, which stays at the parent's
// origin. The renderer is left dirty until the next Refresh.
CanvasRenderer& CanvasFixture::NewQuad(GameObject& parent, float x, float y, float w, float h,
                                       int material, int texture)
{
    GameObject& gameObject = NewObject("Quad", &parent, {"CanvasRenderer"});
    CanvasRenderer& renderer = Get<CanvasRenderer>(gameObject);
    const std::vector<UIVertex> quad = QuadVertices(x, y, w, h);
    renderer.SetVertices(quad.data(), 4);
    renderer.SetMaterial(material, texture);
    return renderer;
}

void CanvasFixture::Refresh(Canvas& canvas)
{
    // Collection comes first because it assigns the elements that the flush then writes to.
    canvas.CollectElements();
    Manager().FlushDirtyRenderers(canvas);
}
