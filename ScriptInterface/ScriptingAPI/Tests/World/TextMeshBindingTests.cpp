// TavixEngine.TextMesh and TavixEngine.GUIText as scripts reach them: every
// property through to the engine's text mesh, the colour's conversion, the
// GUI text's text, the GUI texture's pixel inset, and components that are gone.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/LegacyGUI/Tests/LegacyGUITestSupport.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/GUIText.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/TextMesh.h"

namespace
{
namespace TE = TavixEngine;
using ScriptingAPITests::Text;
using ScriptingAPITests::ThrownWithMessage;

// The class name and the message that ThrownWithMessage hands back for a call. The message is
// compared as well, so an exception of the right class with some text in it would still fail.
const std::pair<std::string, std::string> kEmptyNullReference{"NullReferenceException", ""};

// Holds one layout test font as an engine object and as its managed counterpart. Tests get both
// sides of a component from NewComponent, change it through the managed side and check the engine
// side, so a value that stayed in the binding would not pass.
class TextMeshBindingTest : public ScriptComponentTest
{
protected:
    TextMeshBindingTest() : m_EngineFont(NewLayoutTestFont())
    {
        m_Font = TE::ManagedOf<TE::Font>(m_EngineFont);
    }
    ~TextMeshBindingTest() override
    {
        // Generators are flushed before the font goes, so that none laid out with this font
        // outlives it into the next test.
        TextRenderingPrivate::FlushTextMeshGenerators();
        DestroySingleObject(m_EngineFont);
    }

    // Returns the engine component and its managed counterpart on a new game object. The cast is
    // unchecked, so Engine has to be the class that classID names.
    template <class Engine, class Managed>
    std::pair<Engine*, Managed*> NewComponent(int classID)
    {
        GameObject& gameObject = NewGameObject("Text");
        auto* engine =
            static_cast<Engine*>(AddComponentWithoutChecks(gameObject, classID, nullptr));
        return {engine, TE::ManagedOf<Managed>(engine)};
    }

    TextRenderingPrivate::Font* m_EngineFont;
    TE::Font* m_Font;
};

TEST_F(TextMeshBindingTest, PropertiesReachTheEngineTextMesh)
{
    auto [engine, managed] = NewComponent<::TextMesh, TE::TextMesh>(ClassID(TextMesh));
    managed->set_font(m_Font);
    // The bytes c3 a9 are the UTF-8 form of one character, so this string has two characters in
    // three bytes and covers the conversion both ways. With the line end it makes three quads of
    // four vertices, the 12 counted below.
    managed->set_text(System::String::New("A\xc3\xa9"));
    EXPECT_EQ("A\xc3\xa9", engine->GetText());
    EXPECT_EQ("A\xc3\xa9", Text(managed->get_text()));
    EXPECT_EQ(m_Font, managed->get_font());
    // A text mesh of a font draws it: a quad per character and the line end.
    EXPECT_EQ(12u, engine->GetMesh().GetVertexCount());
    // Null: the built-in font, when there is one.
    managed->set_font(nullptr);
    // The expected font is asked of the engine instead of being fixed here.
    EXPECT_EQ(TE::ManagedOf<TE::Font>(TextRenderingPrivate::GetBuiltinFont()), managed->get_font());

    managed->set_fontSize(12);
    managed->set_fontStyle(TE::FontStyle::Italic);
    managed->set_offsetZ(-2);
    managed->set_alignment(TE::TextAlignment(0x10002));  // cut to 16 bits
    // The low 16 bits of 0x20004 are 4, which reads back as MiddleCenter; in the same way 0x10002
    // above becomes 2, Right. Without the cut the checks on the engine's values would see the
    // large numbers.
    managed->set_anchor(TextAnchor(0x20004));
    // 0.25 and 1.5 have exact binary forms, so the checks below can compare for equality without a
    // tolerance.
    managed->set_characterSize(0.25f);
    managed->set_lineSpacing(1.5f);
    managed->set_tabSize(8);
    managed->set_richText(false);
    EXPECT_EQ(12, engine->GetFontSize());
    EXPECT_EQ(2, engine->GetFontStyle());
    EXPECT_EQ(-2.0f, engine->GetOffsetZ());
    EXPECT_EQ(2, engine->GetAlignment());
    EXPECT_EQ(4, engine->GetAnchor());
    EXPECT_EQ(0.25f, engine->GetCharacterSize());
    EXPECT_EQ(1.5f, engine->GetLineSpacing());
    EXPECT_EQ(8.0f, engine->GetTabSize());
    EXPECT_FALSE(engine->GetRichText());
    EXPECT_EQ(12, managed->get_fontSize());
    EXPECT_EQ(TE::FontStyle::Italic, managed->get_fontStyle());
    EXPECT_EQ(-2.0f, managed->get_offsetZ());
    EXPECT_EQ(TE::TextAlignment::Right, managed->get_alignment());
    EXPECT_EQ(TextAnchor::MiddleCenter, managed->get_anchor());
    EXPECT_EQ(0.25f, managed->get_characterSize());
    EXPECT_EQ(1.5f, managed->get_lineSpacing());
    EXPECT_EQ(8.0f, managed->get_tabSize());
    EXPECT_FALSE(managed->get_richText());

    // Null replaces the former text with an empty one; it does not leave the old text standing.
    managed->set_text(nullptr);
    EXPECT_EQ("", engine->GetText());
}

TEST_F(TextMeshBindingTest, TheColourCrossesAsClampedRoundedBytes)
{
    auto [engine, managed] = NewComponent<::TextMesh, TE::TextMesh>(ClassID(TextMesh));
    // Red 1.5 is clamped to 1 and gives 255, green -0.25 is clamped to 0, blue 0.5 * 255 = 127.5
    // rounds up to 128, and alpha 0.2 * 255 gives 51.
    managed->set_color(TE::Color{1.5f, -0.25f, 0.5f, 0.2f});
    EXPECT_EQ(ColorRGBA32(255, 0, 128, 51), engine->GetColor());
    // The getter divides the stored bytes by 255, so a colour need not come back as it was set:
    // blue went in as 0.5 and returns as 128/255, about 0.502.
    const TE::Color back = managed->get_color();
    EXPECT_EQ(1.0f, back.r);
    EXPECT_EQ(0.0f, back.g);
    EXPECT_FLOAT_EQ(128 / 255.0f, back.b);
    EXPECT_FLOAT_EQ(51 / 255.0f, back.a);
}

TEST_F(TextMeshBindingTest, AGUITextsNewTextShowsAtTheNextDraw)
{
    // Only the string held by the engine component is checked; nothing is drawn here.
    auto [engine, managed] = NewComponent<::GUIText, TE::GUIText>(ClassID(GUIText));
    managed->set_text(System::String::New("Score 10"));
    EXPECT_EQ("Score 10", engine->GetText());
    managed->set_text(nullptr);
    EXPECT_EQ("", engine->GetText());
}

TEST_F(TextMeshBindingTest, AGUITexturesPixelInsetReadsBackAsSetAndItsTextureMayBeNone)
{
    // These locals are destroyed in reverse order: the shader goes before the shader scope and the
    // device, and the caps scope ends last.
    GraphicsCapsScope caps;
    LegacyGUITestDevice device;
    ShaderAssetScope shaders;
    BuiltinGUITextureShader shader;
    auto [engine, managed] = NewComponent<::GUITexture, TE::GUITexture>(ClassID(GUITexture));
    // The four values differ, so swapped fields would show, and the negative and the half pixel
    // show that the inset is neither clamped at zero nor cut to whole pixels.
    managed->set_pixelInset(TE::Rect{-16.0f, 40.5f, 32.0f, 64.0f});
    const TE::Rect inset = managed->get_pixelInset();
    EXPECT_EQ(inset.m_XMin, -16.0f);
    EXPECT_EQ(inset.m_YMin, 40.5f);
    EXPECT_EQ(inset.m_Width, 32.0f);
    EXPECT_EQ(inset.m_Height, 64.0f);
    EXPECT_EQ(engine->GetPixelInset().y, 40.5f);
    managed->set_texture(nullptr);
    EXPECT_EQ(engine->GetTexture(), nullptr);
}

TEST_F(TextMeshBindingTest, ComponentsThatAreGoneRaiseAnEmptyNullReference)
{
    // Plain variables, not bindings: the lambdas below capture them.
    ::TextMesh* textMesh = nullptr;
    TE::TextMesh* managedMesh = nullptr;
    std::tie(textMesh, managedMesh) = NewComponent<::TextMesh, TE::TextMesh>(ClassID(TextMesh));
    ::GUIText* guiText = nullptr;
    TE::GUIText* managedText = nullptr;
    std::tie(guiText, managedText) = NewComponent<::GUIText, TE::GUIText>(ClassID(GUIText));
    // Only the engine halves are destroyed. The managed objects stay usable as C++ pointers, and
    // each call through them has to notice that its engine object is gone.
    DestroyObjectImmediate(textMesh);
    DestroyObjectImmediate(guiText);
    // The four calls cover a string getter, a plain setter, a getter that returns a struct, and
    // the other component class.
    EXPECT_EQ(kEmptyNullReference, ThrownWithMessage([&] { managedMesh->get_text(); }));
    EXPECT_EQ(kEmptyNullReference, ThrownWithMessage([&] { managedMesh->set_fontSize(3); }));
    EXPECT_EQ(kEmptyNullReference, ThrownWithMessage([&] { managedMesh->get_color(); }));
    EXPECT_EQ(kEmptyNullReference,
              ThrownWithMessage([&] { managedText->set_text(System::String::New("x")); }));
}

// Records the rebuild notifications in the order they arrive. It also ends the loop that requests
// glyphs, so it has to be empty when that loop starts.
std::vector<std::string> s_Calls;

// Handler for the static event, which is raised for fonts in general; the font argument is
// ignored.
void OnGlyphTextureRebuilt(TE::Font*)
{
    s_Calls.push_back("event");
}

// Handler for the callback stored on a single font, as opposed to the shared event.
void OnOwnTextureRebuilt()
{
    s_Calls.push_back("callback");
}

// A dynamic font over Debian's DejaVu Sans with a 256 by 256 glyph texture.
TextRenderingPrivate::Font* NewDejaVuSansFont(Texture2D*& texture)
{
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration. If the file can't be opened, the vector is simply empty.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    // The caller receives both objects, the texture through the reference parameter, and has to
    // destroy both.
    texture = NewObjectOfClass<Texture2D>();
    texture->Reset();
    auto* font = NewObjectOfClass<TextRenderingPrivate::Font>();
    font->Reset();
    font->m_ConvertCase = TextRenderingPrivate::Font::kDynamicFont;
    font->m_FontData.assign(bytes.begin(), bytes.end());
    font->m_FontNames = {"DejaVu Sans"};
    font->m_FontSize = 16;
    font->m_Texture = texture;
    // Runs last because the font's data, names, size and texture have to be in place when the
    // after-load step reads them.
    font->OnAfterLoad(kDidLoadFromDisk);
    return font;
}

TEST_F(TextMeshBindingTest, ATextMeshThatRebuildsTheGlyphTextureAgainCallsTheScriptsOnce)
{
    NullGfxDevice device;
    // The device is a local of this test, so the previous one must be back in place before the
    // test returns.
    GfxDevice* previous = GetGfxDevicePtr();
    SetGfxDevice(&device);
    const int savedMaxTextureSize = GetGraphicsCaps().maxTextureSize;
    GetGraphicsCaps().maxTextureSize = 4096;
    Texture2D* texture = nullptr;
    TextRenderingPrivate::Font* font = NewDejaVuSansFont(texture);

    // Six large glyphs of a text mesh, then left unused.
    auto [textMesh, managed] = NewComponent<::TextMesh, TE::TextMesh>(ClassID(TextMesh));
    managed->set_font(TE::ManagedOf<TE::Font>(font));
    managed->set_fontSize(60);
    managed->set_text(System::String::New("WXYZmw"));
    // With -1 as their last frame the six glyphs don't count as used in the current frame, so the
    // coming rebuild may drop them to make room for others.
    for (TextRenderingPrivate::CharacterInfo& info : font->m_SortedGlyphTable)
        info.lastUsedFrame = -1;

    s_Calls.clear();
    // The event is static and outlives the test, hence the matching removal at the end; the
    // callback set next belongs to this one font and goes with it.
    TE::Font::add_glyphTextureRebuilt(
        TE::Font::GlyphTextureRebuilt::Bind<&OnGlyphTextureRebuilt>());
    TE::ManagedOf<TE::Font>(font)->m_FontTextureRebuildCallback =
        TE::Font::FontTextureRebuildCallback::Bind<&OnOwnTextureRebuilt>();
    // Other glyphs of this frame until the texture is rebuilt without room for
    // the text mesh's: rebuilding the text mesh rebuilds the texture again.
    const std::u16string letters = u"ABCDEFGHKLMNOPQRSTUVabcdeghknopqsuvxyz";
    // One letter is requested at a time until the first notification is logged. None of the
    // letters occurs in WXYZmw, so a request never marks a glyph of the text mesh as used.
    for (size_t i = 0; i < letters.size() && s_Calls.empty(); ++i)
        ASSERT_TRUE(
            font->CacheFontForText(reinterpret_cast<const uint16_t*>(&letters[i]), 1, 60, 0));
    // The texture is rebuilt twice, one rebuild inside the other, yet each handler runs once, and
    // the event comes before the font's own callback.
    EXPECT_EQ((std::vector<std::string>{"event", "callback"}), s_Calls);
    // The inner rebuild laid the text mesh out once, the outer once more.
    EXPECT_EQ(2u, TextRenderingPrivate::GetTextMeshGenerators().size());
    // Six characters and the line end make seven quads, 7 * 4 = 28 vertices.
    EXPECT_EQ(28u, textMesh->GetMesh().GetVertexCount());
    for (char16_t c : std::u16string(u"WXYZmw"))
        EXPECT_TRUE(font->HasCharacterInTexture(c, 60, 0)) << char(c);

    TE::Font::remove_glyphTextureRebuilt(
        TE::Font::GlyphTextureRebuilt::Bind<&OnGlyphTextureRebuilt>());
    // Users go before what they use: the text mesh, then the cached generators, then the font, and
    // the font's texture last.
    DestroyObjectImmediate(textMesh);
    TextRenderingPrivate::FlushTextMeshGenerators();
    DestroySingleObject(font);
    DestroySingleObject(texture);
    GetGraphicsCaps().maxTextureSize = savedMaxTextureSize;
    SetGfxDevice(previous);
}
}  // namespace
