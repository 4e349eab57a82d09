/*
 * Gives image effects their common groundwork: support checks, materials made from shaders, log
 * messages and switching off. Start and PreparedOrCopied call the virtual PrepareResources, where
 * an effect runs VerifySupport, then EnsureMaterial for its shaders, and ends with
 * SupportedOrWarned. The outcome travels in isSupported, which VerifySupport resets to true and
 * DisableAsUnsupported clears, so the check has to come before the materials. SimpleShaderEffect
 * is a lighter scheme with one shader and a material made on first use.
 */
#include "Game/ImageEffects/EffectBase.h"

#include "Game/ImageEffects/EffectUtilities.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Shader.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"

namespace Game::ImageEffects
{
using System::String;
using TavixEngine::Debug;
using TavixEngine::SystemInfo;

namespace
{
String* Join(std::initializer_list<String*> parts)
{
    String* text = String::New("");
    for (String* part : parts)
        text = String::Concat(text, part);
    return text;
}

String* Text(const char* text)
{
    return String::New(text);
}

// CheckOutdatedShader builds its message before it tests the shader, so a null has to be printable
// here.
String* Describe(TavixEngine::Object* object)
{
    return object != nullptr ? object->ToString() : Text("null");
}

// "The shader <shader> on effect <effect>" and the closing text.
String* ShaderMessage(Shader* shader, EffectBase* effect, const char* closing)
{
    return Join({Text("The shader "), Describe(shader), Text(" on effect "), Describe(effect),
                 Text(closing)});
}

// Compared with at-least: level 50 passes and 45 does not, even where compute shaders are reported
// as supported.
constexpr int32_t kComputeShaderLevel = 50;
}  // namespace

void AddDepthTextureBits(TavixEngine::Camera* camera, int32_t bits)
{
    if (!Alive(camera) || bits == 0)
        return;
    // The bits are added to the current mode, so depth textures that other effects asked for stay
    // on: mode 2 with bit 1 becomes 3.
    camera->set_depthTextureMode(
        TavixEngine::DepthTextureMode(int32_t(camera->get_depthTextureMode()) | bits));
}

void EffectBase::ctor()
{
    supportsHDR = true;
    supportsCompute = false;
    isSupported = true;
    missingShaderLogged = false;
}

void EffectBase::OnEnable()
{
    // Enabling the effect again gives it a fresh chance after an earlier failure.
    isSupported = true;
}

void EffectBase::Start()
{
    PrepareResources();
}

// Refreshes the HDR and compute flags before it can fail, so they are current even when it returns
// false. A missing HDR format or compute support doesn't fail this check; it is only recorded.
bool EffectBase::VerifySupport(bool needDepth)
{
    isSupported = true;
    supportsHDR = SystemInfo::SupportsRenderTextureFormat(kHDRFormat);
    supportsCompute = SystemInfo::get_graphicsShaderLevel() >= kComputeShaderLevel &&
                      SystemInfo::get_supportsComputeShaders();
    if (!SystemInfo::get_supportsImageEffects() || !SystemInfo::get_supportsRenderTextures())
    {
        DisableAsUnsupported();
        return false;
    }
    if (needDepth)
    {
        if (!SystemInfo::SupportsRenderTextureFormat(kDepthFormat))
        {
            DisableAsUnsupported();
            return false;
        }
        AddDepthTextureBits(GetComponent<TavixEngine::Camera>(),
                            int32_t(TavixEngine::DepthTextureMode::Depth));
    }
    return true;
}

bool EffectBase::VerifySupport(bool needDepth, bool needHDR)
{
    // If the basic check failed, isSupported is already false here; if it passed and HDR isn't
    // needed, it is true. One return serves both cases.
    if (!VerifySupport(needDepth) || !needHDR)
        return isSupported;
    if (supportsHDR)
        return true;
    DisableAsUnsupported();
    return false;
}

// Reached when an effect has no version of its own; it prepares nothing and reports the current
// state.
bool EffectBase::PrepareResources()
{
    Debug::LogWarning(
        Join({Text("CheckResources () for "), ToString(), Text(" should be overwritten.")}));
    return isSupported;
}

// Returns the given material while it still fits the shader, and otherwise a new one. A missing or
// unsupported shader switches the whole effect off and returns null, which callers store over
// their old material.
Material* EffectBase::EnsureMaterial(Shader* shader, Material* material)
{
    if (!Alive(shader))
    {
        Debug::Log(Join({Text("Missing shader in "), ToString()}));
        DisableAsUnsupported();
        return nullptr;
    }
    // Comparing the shader matters: assigning another shader to the effect has to lead to a new
    // material.
    if (shader->get_isSupported() && Alive(material) && material->get_shader() == shader)
        return material;
    if (!shader->get_isSupported())
    {
        DisableAsUnsupported();
        Debug::Log(ShaderMessage(shader, this, " is not supported on this platform!"));
        return nullptr;
    }
    Material* made = GetEffectSurface().NewMaterial(shader);
    made->set_hideFlags(kHideFlagsDontSave);
    return made;
}

// The milder form of EnsureMaterial: a missing or unsupported shader gives null but leaves the
// effect enabled, so the caller has to cope without a material.
Material* EffectBase::CreateMaterialFor(Shader* shader, Material* material)
{
    if (!Alive(shader))
    {
        // Asked again every frame while the material is none: said once.
        if (!missingShaderLogged)
            Debug::Log(Join({Text("Missing shader in "), ToString()}));
        missingShaderLogged = true;
        return nullptr;
    }
    if (shader->get_isSupported() && Alive(material) && material->get_shader() == shader)
        return material;
    if (!shader->get_isSupported())
        return nullptr;
    Material* made = GetEffectSurface().NewMaterial(shader);
    made->set_hideFlags(kHideFlagsDontSave);
    return made;
}

// The flag outlasts this call, so SupportedOrWarned can still report the failure at the end of
// PrepareResources.
void EffectBase::DisableAsUnsupported()
{
    set_enabled(false);
    isSupported = false;
}

void EffectBase::WarnAutoDisabled()
{
    Debug::LogWarning(Join({Text("The image effect "), ToString(),
                            Text(" has been disabled as it's not supported on the current "
                                 "platform.")}));
}

bool EffectBase::SupportedOrWarned()
{
    if (!isSupported)
        WarnAutoDisabled();
    return isSupported;
}

// The copy keeps the picture visible when the effect can't run. A false result means destination
// is already filled and the caller should return at once.
bool EffectBase::PreparedOrCopied(RenderTexture* source, RenderTexture* destination)
{
    if (PrepareResources())
        return true;
    GetEffectSurface().Copy(source, destination);
    return false;
}

// Returns false whatever the shader's state; only a missing or unsupported shader also disables
// the effect.
bool EffectBase::CheckOutdatedShader(Shader* shader)
{
    Debug::Log(ShaderMessage(shader, this,
                             " is no longer part of the effect suite; use the newer effects "
                             "instead."));
    if (!Alive(shader) || !shader->get_isSupported())
        DisableAsUnsupported();
    return false;
}

void EffectBase::DrawBorder(RenderTexture* destination, Material* material)
{
    EffectDrawHelper::DrawBorder(destination, material);
}

void SimpleShaderEffect::Start()
{
    if (!TavixEngine::SystemInfo::get_supportsImageEffects() || !Alive(shader) ||
        !shader->get_isSupported())
        set_enabled(false);
}

// Made on first use, and made again after OnDisable has destroyed it, because the test is for a
// live object and not for null. It needs a valid shader, which Start checks by disabling the
// component otherwise.
Material* SimpleShaderEffect::GetMaterial()
{
    if (!Alive(material))
    {
        material = GetEffectSurface().NewMaterial(shader);
        material->set_hideFlags(kHideFlagsHideAndDontSave);
    }
    return material;
}

void SimpleShaderEffect::OnDisable()
{
    // The hide flags keep the engine from cleaning the material up by itself, so it is destroyed
    // here.
    if (Alive(material))
        TavixEngine::Object::DestroyImmediate(material);
}
}  // namespace Game::ImageEffects

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::EffectBase, "Game.ImageEffects",
                                 "Game.ImageEffects", "EffectBase", EFFECT_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::ImageEffects::SimpleShaderEffect, "Game.ImageEffects",
                                 "Game.ImageEffects", "SimpleShaderEffect",
                                 SIMPLE_SHADER_EFFECT_MEMBERS);
