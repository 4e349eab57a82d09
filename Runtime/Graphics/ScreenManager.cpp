/*
 * Keeps the single screen manager and makes resolution changes wait: a request only fills four
 * fields, and a frame step installed at creation later applies them in one SetResolutionImmediate
 * call. The base class reports stored sizes and refuses that change, so an effect needs a platform
 * subclass overriding the virtual methods. CreateScreenManager must run before GetScreenManager is
 * used.
 */
#include "Runtime/Graphics/ScreenManager.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/ObjectTypes/HideFlags.h"

namespace
{
ScreenManager* s_ScreenManager = nullptr;

// Hidden, not saved, not editable, not unloaded.
constexpr int kLowerResBlitTextureHideFlags = kHideFlagHideAndDontSave;

}  // namespace

ScreenManager::~ScreenManager()
{
    // Held by instance ID, so a texture already destroyed elsewhere is simply not found.
    if (Object* texture = Object::IDToPointer(m_LowerResBlitTexture))
        Object::DeleteObjectInternal(texture);
}

void ScreenManager::RequestResolution(int width, int height, int fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

bool ScreenManager::ApplyRequestedResolution()
{
    // A value of -1 means "not requested". With just full screen set to 1 on a 1136 x 640 screen,
    // the call below gets 1136, 640, true and the current refresh rate.
    if (m_RequestedWidth == -1 && m_RequestedHeight == -1 && m_RequestedFullScreen == -1 &&
        m_RequestedRefreshRate == -1)
        return false;
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullScreen =
        m_RequestedFullScreen != -1 ? m_RequestedFullScreen == 1 : IsFullScreen();
    const int refreshRate =
        m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    SetResolutionImmediate(width, height, fullScreen, refreshRate);
    m_RequestedWidth = m_RequestedHeight = m_RequestedFullScreen = m_RequestedRefreshRate = -1;
    // True tells that a request was pending, not that the change succeeded.
    return true;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

ScreenResolution ScreenManager::GetCurrentResolution() const
{
    // The base knows no refresh rate, so a request without one passes 0 on.
    return {GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetMouseInsideWindow(bool inside)
{
    m_MouseInsideWindow = inside;
    // Sets the visibility it already has, so that a SetShowCursor override can act on the new
    // flag.
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetScreenSize(float width, float height)
{
    // Adding a half before truncation turns 639.5 into 640; sizes are expected to be zero or more.
    m_Width = uint32_t(width + 0.5f);
    m_Height = uint32_t(height + 0.5f);
}

void ScreenManager::EnableOrientation(int mask, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= mask;
    else
        m_EnabledOrientations &= ~mask;
    OnOrientationsEnabled();
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetCursorLockState(0);
}

Texture* ScreenManager::GetLowerResBlitTexture()
{
    if (Object* existing = Object::IDToPointer(m_LowerResBlitTexture))
        return static_cast<Texture*>(existing);
    if (!IsGfxDevice())
        return nullptr;
    LowerResBlitTexture* texture =
        TAVIX_NEW(LowerResBlitTexture, kMemTexture)(kMemTexture, kCreateObjectDefault);
    // The ID must exist before it is stored below, as later calls find the texture only through
    // it.
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(kLowerResBlitTextureHideFlags);
    m_LowerResBlitTexture = texture->GetInstanceID();
    return texture;
}

LowerResBlitTexture::LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

void LowerResBlitTexture::CleanupBeforeDestroy()
{
    if (::TextureIdMap::Exists())
        ::TextureIdMap::Erase(m_TexID);
    Texture::CleanupBeforeDestroy();
}

constinit CallTable<ScreenManagerCalls> g_ScreenManagerCalls{"ScreenManagerCalls"};

void CreateScreenManager()
{
    if (s_ScreenManager != nullptr)
        return;
    const auto makeScreenManager = g_ScreenManagerCalls->makeScreenManager;
    s_ScreenManager = makeScreenManager != nullptr ? makeScreenManager()
                                                   : TAVIX_NEW(ScreenManager, kMemManager)();
    // The step looks the manager up on each run, so ReleaseScreenManager removes it before the
    // pointer becomes null.
    InstallFrameStep(FrameStep::ScreenResolutionApply, "TavixGraphics",
                     [] { GetScreenManager().ApplyRequestedResolution(); });
}

void ReleaseScreenManager()
{
    RemoveFrameStep(FrameStep::ScreenResolutionApply, "TavixGraphics");
    // Frees under kMemManager whichever way the manager was made.
    TAVIX_DELETE(s_ScreenManager, kMemManager);
    s_ScreenManager = nullptr;
}

ScreenManager& GetScreenManager()
{
    TAVIX_ASSERT(s_ScreenManager != nullptr);
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}
