// A text asset as scripts read it: text up to the first zero byte, bytes whole.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/TextAsset.h"

namespace
{
using ScriptingAPITests::Text;
using ScriptingAPITests::ThrownClass;

// Makes text assets with known bytes and reads them back through their script objects, both while
// the asset lives and after it is destroyed. The caller destroys the returned asset; its script
// object may outlive it, and reads through that object then raise.
TextAsset& NewTextAsset(const std::string& content)
{
    auto* asset = static_cast<TextAsset*>(
        CreateObjectFromClassID(ClassID(TextAsset), 0, kMemBaseObject, kCreateObjectDefault));
    // The length is passed along, since without it the content would end at its first zero byte.
    asset->AssignScript(EngineString(content.data(), content.size()));
    return *asset;
}

TEST_F(ScriptComponentTest, TextAssetTextStopsAtTheFirstZeroAndBytesHoldTheWholeContent)
{
    struct Case
    {
        const char* name;
        std::string content;
        std::string text;
    };
    // Contents with a zero byte need their length spelled out: "head\0tail" is 4 + 1 + 4 = 9
    // bytes, and a string built from the bare literal would stop after "head".
    const Case cases[] = {
        {"empty", std::string(), ""},
        {"plain", "level 3\nmoves 20", "level 3\nmoves 20"},
        {"zero inside", std::string("head\0tail", 9), "head"},
        {"zero first", std::string("\0x", 2), ""},
        {"utf-8", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TextAsset& asset = NewTextAsset(c.content);
        auto* managed = static_cast<TavixEngine::TextAsset*>(GetOrCreateScriptingObject(&asset));
        ASSERT_NE(managed, nullptr);
        ASSERT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(managed)),
                  TavixEngine::TextAsset::GetScriptingClassStatic());
        EXPECT_EQ(Text(managed->get_text()), c.text);
        // ToString, called through the base class, gives the same shortened text as get_text.
        EXPECT_EQ(Text(static_cast<System::Object*>(managed)->ToString()), c.text);

        System::ArrayOf<uint8_t>* bytes = managed->get_bytes();
        ASSERT_NE(bytes, nullptr);
        // Built with the array's length, so bytes after a zero are compared too.
        EXPECT_EQ(
            std::string(reinterpret_cast<const char*>(bytes->Data()), size_t(bytes->get_Length())),
            c.content);
        // A copy: changing it leaves the asset as it was.
        if (bytes->get_Length() > 0)
        {
            bytes->Data()[0] = 'X';
            EXPECT_EQ(std::string(asset.GetScript().data(), asset.GetScript().size()), c.content);
        }
        DestroyObjectImmediate(&asset);
    }
}

TEST_F(ScriptComponentTest, ADestroyedTextAssetRaisesOnRead)
{
    TextAsset& asset = NewTextAsset("gone");
    auto* managed = static_cast<TavixEngine::TextAsset*>(GetOrCreateScriptingObject(&asset));
    // The script object stays behind without its engine asset, and both getters must raise instead
    // of returning empty data.
    DestroyObjectImmediate(&asset);
    EXPECT_EQ(ThrownClass([&] { managed->get_text(); }), "System.NullReferenceException");
    EXPECT_EQ(ThrownClass([&] { managed->get_bytes(); }), "System.NullReferenceException");
}
}  // namespace
