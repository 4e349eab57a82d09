// Script components with OnRenderImage on a camera's game object: their image
// filter entries come and go with the update lists, carry the method's
// attributes, and run the script's method with the chain's two textures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace FilterScripts
{
std::vector<std::string> s_Calls;

// The class body and the registration below both expand this list, so a method added to the class
// has to be listed here as well to be registered.
#define PLAIN_FILTER_MEMBERS(X) X(Method, OnRenderImage)

class PlainFilter : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(PlainFilter, TavixEngine::MonoBehaviour)
    void OnRenderImage(TavixEngine::RenderTexture* source, TavixEngine::RenderTexture* destination)
    {
        // Records only whether each texture was given, so the test can compare text instead of
        // pointers.
        s_Calls.push_back(std::string(source != nullptr ? "texture" : "null") + " -> " +
                          (destination != nullptr ? "texture" : "null"));
    }

    TAVIX_MANAGED_MEMBERS(PLAIN_FILTER_MEMBERS)
};
// An Attribute entry belongs to the method listed just before it. OnRenderImage is therefore
// listed again although its C++ body is inherited: the subclass gets its own method entry to carry
// the attribute, and PlainFilter's stays unmarked.
#define OPAQUE_FILTER_MEMBERS(X)                                                                   \
    X(Method, OnRenderImage)                                                                       \
    X(Attribute, TavixEngine::ImageEffectOpaque)

class OpaqueFilter : public PlainFilter
{
    TAVIX_MANAGED_CLASS(OpaqueFilter, PlainFilter)

    TAVIX_MANAGED_MEMBERS(OPAQUE_FILTER_MEMBERS)
};
#define TO_LDR_FILTER_MEMBERS(X)                                                                   \
    X(Method, OnRenderImage)                                                                       \
    X(Attribute, TavixEngine::ImageEffectTransformsToLDR)

// Differs from PlainFilter only in the attribute, which is expected to show up as transformsToLDR
// on its filter entry.
class ToLDRFilter : public PlainFilter
{
    TAVIX_MANAGED_CLASS(ToLDRFilter, PlainFilter)

    TAVIX_MANAGED_MEMBERS(TO_LDR_FILTER_MEMBERS)
};
}  // namespace FilterScripts

TAVIX_MANAGED_CLASS_REGISTRATION(FilterScripts::PlainFilter, "Assembly-Game", "Game", "PlainFilter",
                                 PLAIN_FILTER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(FilterScripts::OpaqueFilter, "Assembly-Game", "Game",
                                 "OpaqueFilter", OPAQUE_FILTER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(FilterScripts::ToLDRFilter, "Assembly-Game", "Game", "ToLDRFilter",
                                 TO_LDR_FILTER_MEMBERS);

namespace
{
class ImageFilterScriptTest : public ScriptComponentTest
{
protected:
    Camera& AddCamera(GameObject& gameObject)
    {
        // AddComponentByName puts its reason for a refusal here, and the failed expectation prints
        // it.
        EngineString error;
        Component* camera = AddComponentByName(gameObject, "Camera", &error);
        EXPECT_NE(camera, nullptr) << error;
        return *static_cast<Camera*>(camera);
    }
};

TEST_F(ImageFilterScriptTest, AScriptOnACameraJoinsItsChainWithTheMethodsAttributes)
{
    GameObject& gameObject = NewGameObject("Eye");
    Camera& camera = AddCamera(gameObject);
    MonoBehaviour* plain = AddScript(gameObject, "PlainFilter");
    MonoBehaviour* opaque = AddScript(gameObject, "OpaqueFilter");
    MonoBehaviour* toLDR = AddScript(gameObject, "ToLDRFilter");

    const ImageFilters& filters = camera.GetImageFilters();
    // The three scripts split into two lists: the opaque one goes to the before-transparent list,
    // and the other two keep the order in which they were added.
    ASSERT_EQ(filters.GetFilters().size(), 2u);
    EXPECT_EQ(filters.GetFilters()[0].behaviour, plain);
    EXPECT_FALSE(filters.GetFilters()[0].transformsToLDR);
    EXPECT_EQ(filters.GetFilters()[1].behaviour, toLDR);
    EXPECT_TRUE(filters.GetFilters()[1].transformsToLDR);
    ASSERT_EQ(filters.GetBeforeTransparentFilters().size(), 1u);
    EXPECT_EQ(filters.GetBeforeTransparentFilters()[0].behaviour, opaque);

    // The entry runs the script's method with the two textures.
    FilterScripts::s_Calls.clear();
    // The texture is created and destroyed while this device is the current one. The previous
    // device is put back before the test ends, because the global pointer would otherwise refer to
    // a local that has gone.
    NullGfxDevice device;
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    auto* texture = static_cast<RenderTexture*>(
        CreateObjectFromClassID(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
    // This refers into the chain's own list, so it is used before the script is disabled and the
    // list shrinks.
    const ImageFilter& entry = filters.GetFilters()[0];
    // Calling the entry directly runs the script without rendering a camera, and the null
    // destination must arrive as null.
    entry.callback(entry.behaviour, texture, nullptr);
    EXPECT_EQ(FilterScripts::s_Calls, std::vector<std::string>{"texture -> null"});
    DestroySingleObject(texture);
    SetGfxDevice(previous);

    // Disabled, the script leaves the chain; enabled, it joins again.
    plain->SetEnabled(false);
    ASSERT_EQ(filters.GetFilters().size(), 1u);
    EXPECT_EQ(filters.GetFilters()[0].behaviour, toLDR);
    plain->SetEnabled(true);
    // Only the count is checked after rejoining, not the place in the chain.
    EXPECT_EQ(filters.GetFilters().size(), 2u);
}

TEST_F(ImageFilterScriptTest, WithoutACameraOnItsGameObjectAScriptFiltersNothing)
{
    GameObject& gameObject = NewGameObject("NoCamera");
    AddScript(gameObject, "PlainFilter");
    GameObject& other = NewGameObject("Eye");
    Camera& camera = AddCamera(other);
    // Membership goes by the script's own game object: a filter on another object leaves this
    // camera's list empty.
    EXPECT_TRUE(camera.GetImageFilters().GetFilters().empty());
    // A script without the method joins no chain either.
    AddScript(other, "Recorder");
    EXPECT_TRUE(camera.GetImageFilters().GetFilters().empty());
}
}  // namespace
