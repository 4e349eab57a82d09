/*
 * Builds the fonts and labels that the text tests draw with, and takes them apart again. Each font
 * maker puts the native objects it creates on one list, owned by the font holder, and returns the
 * font's scripting wrapper. Labels are remembered as they are made, so that teardown can destroy
 * the fonts first, then dispose the labels' generators, and only then run the base teardown.
 */
#include "ScriptInterface/UI/Tests/World/TextFixture.h"

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/TextRendering/Tests/LayoutTestFont.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/UI/Canvas.h"

void TextFonts::DestroyAll()
{
    // Newest first: a dynamic font's material goes before the font, and the font before the
    // texture that both point to.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroySingleObject(*it);
    // Emptied because the destructor calls this again after TearDown and must not destroy the same
    // objects twice.
    m_Objects.clear();
}

TavixEngine::Font* TextFonts::Bitmap(int ownSize)
{
    TextRenderingPrivate::Font* font = NewLayoutTestFont();
    font->m_FontSize = ownSize;
    m_Objects.push_back(font);
    return static_cast<TavixEngine::Font*>(GetOrCreateScriptingObject(font));
}

TavixEngine::Font* TextFonts::Dynamic(int ownSize)
{
    using EngineFont = TextRenderingPrivate::Font;
    auto* texture = NewObjectOfClass<Texture2D>();
    texture->Reset();
    m_Objects.push_back(texture);
    auto* font = NewObjectOfClass<EngineFont>();
    font->Reset();
    m_Objects.push_back(font);
    font->m_ConvertCase = EngineFont::kDynamicFont;
    font->m_FontNames = {"DejaVu Sans"};
    font->m_FontSize = ownSize;
    font->m_Texture = texture;
    font->OnAfterLoad(kDidLoadFromDisk);
    // If the shader isn't found, the font is still returned, with no material assigned here.
    if (Shader* shader = GetScriptMapperPtr()->FindShader("UI/Default Font"))
    {
        Material* material = Material::CreateMaterial(shader, 0);
        m_Objects.push_back(material);
        material->SetTexture(FastPropertyName::NameToIndex("_MainTex"), texture);
        font->m_DefaultMaterial = material;
    }
    return static_cast<TavixEngine::Font*>(GetOrCreateScriptingObject(font));
}

void TextTest::SetUp()
{
    GraphicTest::SetUp();
    m_Canvas = &NewCanvas("Canvas");
    m_Root = RectOf(*m_Canvas);
}

void TextTest::TearDown()
{
    m_Fonts.DestroyAll();
    // Without fonts the texts generate nothing more.
    for (Text* text : m_Texts)
        for (TavixEngine::TextGenerator* generator :
             {text->m_TextCache, text->m_TextCacheForLayout})
            if (generator != nullptr)
                generator->Dispose();
    m_Texts.clear();
    GraphicTest::TearDown();
}

TavixEngine::UI::Text* TextTest::NewText(const char* name, TavixEngine::Font* font,
                                         const char* text, float x, float y, float width,
                                         float height, RectTransform* parent)
{
    Text* label =
        AddTo<Text>(NewUIRect(name, parent != nullptr ? parent : m_Root, x, y, width, height));
    label->set_font(font);
    // A bitmap font of own size 32 gives the label size 32, a ratio of 1; a null or dynamic font
    // leaves the label's size as it was.
    if (font != nullptr && !font->get_dynamic())
        label->set_fontSize(font->get_fontSize());  // one pixel a unit
    label->set_text(System::String::New(text));
    m_Texts.push_back(label);
    return label;
}
