/*
 * Helpers for number text, conversion between sprites and textures, and the app link address. They
 * share no working state apart from AppLinkAddress, which overrides the built-in default. Input
 * that cannot be converted gives null instead of an exception, so callers must test the result.
 */
#include "Game/Board/Shared/SpriteTools.h"

#include <cmath>

#include "Game/Board/Shared/GameLog.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace Game::Board
{
const char* const kDefaultAppLinkAddress = "https://tavix.example/app";
// Null means not set and selects the default; an empty text is a set value and makes CreateAddress
// return null.
System::String* SpriteTools::AppLinkAddress = nullptr;

System::String* SpriteTools::FormatNumber(float value)
{
    // Infinity and NaN have no whole-number form, so they take the plain conversion.
    if (!std::isfinite(value))
        return System::SingleToText(value);
    // Halves away from zero; adding zero turns a rounded -0 into 0.
    const float rounded = std::round(value) + 0.0f;
    // By now 2.5 has become 3, -2.5 has become -3 and -0.4 has become 0.
    return System::String::New(TavixEngine::FormatFloat(rounded, "N0").c_str());
}

TavixEngine::Sprite* SpriteTools::SpriteFromTexture(TavixEngine::Texture2D* texture)
{
    if (!TavixEngine::Object::op_Implicit(texture))
        return nullptr;
    TavixEngine::Rect rect{};
    rect.ctor(0.0f, 0.0f, float(texture->get_width()), float(texture->get_height()));
    // The pivot of 0.5, 0.5 is the centre of the rectangle, which covers the whole texture.
    return TavixEngine::Sprite::Create(texture, rect, TavixEngine::Vector2{0.5f, 0.5f});
}

TavixEngine::Texture2D* SpriteTools::TextureFromSprite(TavixEngine::Sprite* sprite)
{
    if (!TavixEngine::Object::op_Implicit(sprite))
        return nullptr;
    const TavixEngine::Rect size = sprite->get_rect();
    const TavixEngine::Rect source = sprite->get_textureRect();
    auto* texture = New<TavixEngine::Texture2D>(int32_t(size.m_Width), int32_t(size.m_Height));
    texture->SetPixels(
        sprite->get_texture()->GetPixels(int32_t(source.m_XMin), int32_t(source.m_YMin),
                                         int32_t(source.m_Width), int32_t(source.m_Height)));
    texture->Apply();
    return texture;
}

System::Uri* SpriteTools::CreateAddress()
{
    System::String* text =
        AppLinkAddress != nullptr ? AppLinkAddress : System::String::New(kDefaultAppLinkAddress);
    if (text->get_Length() == 0)
        return nullptr;
    try
    {
        return New<System::Uri>(text);
    }
    catch (const ScriptingThrownException& failure)
    {
        // Text that Uri rejects ends here as null, and the log entry appears only while GameLog's
        // switch is on.
        GameLog::LogException(failure.GetException());
        return nullptr;
    }
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SpriteTools, "Game.Board", "Game.Puzzle",
                                 "SpriteTools", SPRITE_TOOLS_MEMBERS);
