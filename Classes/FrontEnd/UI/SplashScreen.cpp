/*
 * Builds and takes down the launch screen around one file-wide state, s_Launch, which owns the
 * view, its controller and the activity indicator. ShowLaunchScreen makes the controller, whose
 * Create reads the supported orientations, decides whether the splash turns with the interface and
 * puts the view in the window. UpdateOrientation then names the image, finds it in the bundle and
 * draws it to the window. The rotation callbacks pick a new image or turn the view back to its
 * fixed orientation, and leave the view alone once HideLaunchScreen has freed it.
 */
#include "Classes/FrontEnd/UI/SplashScreen.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Classes/EntryPoints/ApplicationInfo.h"
#include "Classes/EntryPoints/EngineUtilities.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Classes/FrontEnd/UI/OrientationSupport.h"
#include "Foundation/Utilities/JSONReader.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostFiles.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Host/HostWindow.h"
#include "Runtime/Image/ImageDecoder.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
struct LaunchScreenState
{
    std::unique_ptr<SplashScreen> view;
    std::unique_ptr<SplashScreenController> controller;
    std::unique_ptr<ActivityIndicator> indicator;
    // The four orientation flags start as the bundle's list and are then narrowed by Create;
    // SupportedInterfaceOrientations and the image names read the narrowed values.
    bool portrait = false;
    bool portraitUpsideDown = false;
    bool landscapeRight = false;
    bool landscapeLeft = false;
    // True when the splash follows the interface with an image per orientation; false when it
    // keeps one orientation and is turned against the interface.
    bool rotating = false;
    bool useStoryboard = false;
    bool landscapeOnlyStoryboard = false;
};
LaunchScreenState s_Launch;
// Shared by every splash controller: the constructor fills it and RotationMethods hands out its
// address, so it must live as long as they do.
HostRotationMethods s_SplashRotationMethods;

bool AnyPortrait()
{
    return s_Launch.portrait || s_Launch.portraitUpsideDown;
}

bool AnyLandscape()
{
    return s_Launch.landscapeRight || s_Launch.landscapeLeft;
}

// The orientation the splash shows while it does not turn.
int FixedOrientation()
{
    return s_Launch.landscapeOnlyStoryboard ? 3 : 1;
}

void WillRotate(HostViewController&, int to, double)
{
    if (s_Launch.rotating && s_Launch.view)
        s_Launch.view->UpdateOrientation(NormalizeOrientation(to));
}

void DidRotate(HostViewController& self, int)
{
    if (!s_Launch.rotating && s_Launch.view)
        OrientView(self, *s_Launch.view, FixedOrientation());
}

// Does the work of WillRotate and DidRotate in one callback: the image changes before the turn,
// and a splash that does not turn is set right when the transition's callback runs.
void WillTransition(HostViewController& self, double, double,
                    HostTransitionCoordinator* coordinator)
{
    const int to = OrientationAfterTransition(self, coordinator);
    if (s_Launch.rotating && s_Launch.view)
        s_Launch.view->UpdateOrientation(to);
    if (coordinator == nullptr)
        return;
    HostViewController* controller = &self;
    // The callback looks s_Launch.view up again, since the launch screen may be hidden before it
    // runs.
    coordinator->AnimateAlongsideTransition(nullptr,
                                            [controller]
                                            {
                                                if (!s_Launch.rotating && s_Launch.view)
                                                    OrientView(*controller, *s_Launch.view, 1);
                                            });
}

// A turning splash falls back to a side the application supports: orientation 1 with landscape
// flags alone gives "-Landscape", as does having no flags at all.
std::string OrientationSuffix(int orientation)
{
    if (!s_Launch.rotating)
        return "";
    if ((orientation == 1 || orientation == 2) && AnyPortrait())
        return "-Portrait";
    if ((orientation == 3 || orientation == 4) && AnyLandscape())
        return "-Landscape";
    return AnyPortrait() ? "-Portrait" : "-Landscape";
}

// On a 736-point phone at scale 3 in portrait this gives "LaunchImage-800-Portrait-736h@3x"; an
// iPad at scale 2 from iOS 7 on gives "LaunchImage-700-Portrait@2x~ipad". The bundle's files must
// carry exactly these names, or no image is found.
std::string LaunchImageName(int orientation)
{
    const HostScreen* screen = HostGetMainScreen();
    const std::string orientationSuffix = OrientationSuffix(orientation);
    std::string system = isIOS7OrLater ? "-700" : "";
    if (HostUserInterfaceIdiom() != 0)
    {
        const float scale = std::min(screen->scale, 2.0f);
        return "LaunchImage" + system + orientationSuffix + (scale <= 1.0f ? "" : "@2x") + "~ipad";
    }
    const float scale = std::min(screen->scale, 3.0f);
    std::string scaleSuffix = scale <= 1.0f ? "" : scale <= 2.0f ? "@2x" : "@3x";
    std::string heightSuffix;
    // Either side is compared, so the match holds with the screen's bounds in portrait or
    // landscape.
    auto either = [screen](float size)
    { return screen->boundsHeight == size || screen->boundsWidth == size; };
    if (either(568.0f))
        heightSuffix = "-568h";
    else if (either(667.0f))
    {
        heightSuffix = "-667h";
        system = "-800";
        // A 667-point screen gets the @2x file even at scale 3.
        if (screen->scale > 2.0f)
            scaleSuffix = "@2x";
    }
    else if (either(736.0f))
    {
        heightSuffix = "-736h";
        system = "-800";
    }
    return "LaunchImage" + system + orientationSuffix + heightSuffix + scaleSuffix;
}

// In a window, the launch image fills it, scaled, until the engine presents
// its first frame over it. Drawn on a context of its own, only while no
// context of the window is current (the engine's does not exist yet).
void ShowImageInWindow(const std::string& file)
{
    if (file.empty() || !HostHasWindow() || HostWindowGLContextIsCurrent())
        return;
    // A launch image that cannot be read is left out.
    std::string bytes;
    if (int reason = HostReadWholeFile(file.c_str(), bytes); reason != 0)
    {
        WarningString(FormatString("The launch image '%s' could not be read (%s)", file.c_str(),
                                   std::strerror(reason))
                          .c_str());
        return;
    }
    PngDecoder decoder;
    decoder.SetMemorySource(bytes.data(), bytes.size());
    if (decoder.IsFailed())
        return;
    const int width = decoder.GetWidth();
    const int height = decoder.GetHeight();
    // Widened before multiplying, so a large image does not overflow int.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    decoder.Decode(pixels.data(), width * 4, true, kTexFormatRGBA32);
    if (decoder.IsFailed())
        return;
    std::string error;
    HostGLContext context = HostCreateWindowGLContext(3, nullptr, error);
    if (context == nullptr)
        return;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are width * 4 bytes, a multiple of 4, so no padding is assumed between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    // Blitting from a framebuffer around the texture needs no shader or vertex data; framebuffer 0
    // is the window.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int windowWidth = 0;
    int windowHeight = 0;
    HostGetWindowDrawableSize(windowWidth, windowHeight);
    // The whole image goes to the whole window, so its proportions change when the two differ.
    glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    HostSwapWindow();
    // The objects are deleted before the context they belong to.
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    HostDestroyWindowGLContext(context);
}

// The bundle's PNG of that name, or no image.
std::string ImageFile(const std::string& name)
{
    const char* bundle = GetPlatformBundlePath();
    if (bundle == nullptr)
        return "";
    std::filesystem::path path = std::filesystem::path(bundle) / (name + ".png");
    std::error_code error;
    // With the error code argument a missing file or folder gives false instead of an exception.
    return std::filesystem::is_regular_file(path, error) ? path.string() : "";
}
}  // namespace

void SplashScreen::UpdateOrientation(int orientation)
{
    if (s_Launch.useStoryboard)
    {
        // The storyboard's view has no host form: an empty view.
        if (!m_XibView)
        {
            m_XibView = std::make_unique<HostView>();
            AddSubview(m_XibView.get());
        }
        return;
    }
    m_ImageName = LaunchImageName(orientation);
    const std::string file = ImageFile(m_ImageName);
    // The view is made once and later calls change its path; a missing image leaves the path empty
    // but m_ImageName still set.
    if (!m_ImageView)
    {
        m_ImageView = std::make_unique<LaunchImageView>();
        AddSubview(m_ImageView.get());
    }
    m_ImageView->imagePath = file;
    ShowImageInWindow(file);
}

void SplashScreen::LayoutSubviews()
{
    if (m_XibView)
        m_XibView->SetFrame(bounds);
    else if (m_ImageView)
        m_ImageView->SetFrame(bounds);
}

void SplashScreen::FreeSubviews()
{
    m_ImageView.reset();
    m_XibView.reset();
}

SplashScreen* SplashScreen::Instance()
{
    return s_Launch.view.get();
}

SplashScreenController::SplashScreenController()
{
    InstallRotationMethods(s_SplashRotationMethods, &WillRotate, &DidRotate, &WillTransition);
}

void SplashScreenController::Create(HostView& window)
{
    // The flags outlast an earlier launch screen, and the loop below can set but not clear them.
    s_Launch.portrait = s_Launch.portraitUpsideDown = false;
    s_Launch.landscapeRight = s_Launch.landscapeLeft = false;
    // A missing list, or one that is not an array, leaves the four flags false; unknown names are
    // passed over.
    if (const JSONValue* list = GetApplicationInfoValue("UISupportedInterfaceOrientations");
        list != nullptr && list->IsArray())
        for (const JSONValue& entry : list->GetElements())
        {
            if (!entry.IsString())
                continue;
            const EngineString& name = entry.AsString();
            s_Launch.portrait |= name == "UIInterfaceOrientationPortrait";
            s_Launch.portraitUpsideDown |= name == "UIInterfaceOrientationPortraitUpsideDown";
            s_Launch.landscapeRight |= name == "UIInterfaceOrientationLandscapeRight";
            s_Launch.landscapeLeft |= name == "UIInterfaceOrientationLandscapeLeft";
        }
    const HostScreen* screen = HostGetMainScreen();
    const bool phone = HostUserInterfaceIdiom() == 0;
    s_Launch.rotating = screen->boundsHeight == 736.0f || screen->boundsWidth == 736.0f || !phone;
    const char* storyboard = GetLaunchStoryboardName();
    s_Launch.useStoryboard = storyboard != nullptr && isIOS8OrLater &&
                             std::string(storyboard) == "LaunchScreen" && phone;
    s_Launch.landscapeOnlyStoryboard = s_Launch.useStoryboard && !AnyPortrait();

    s_Launch.view = std::make_unique<SplashScreen>(
        HostRect{0.0, 0.0, screen->boundsWidth, screen->boundsHeight});
    SplashScreen& splash = *s_Launch.view;
    splash.contentScaleFactor = screen->scale;
    // A fixed splash with a portrait flag gives up landscape: with all four orientations listed
    // the mask becomes 2 + 4 = 6, which keeps the interface in portrait.
    if (s_Launch.rotating)
    {
        splash.autoresizingMask = 18;
        splash.autoresizesSubviews = true;
    }
    else if (AnyPortrait())
        s_Launch.landscapeRight = s_Launch.landscapeLeft = false;
    // One landscape side is left for a storyboard, 3 rather than 4, matching FixedOrientation.
    if (s_Launch.useStoryboard && s_Launch.landscapeRight)
        s_Launch.landscapeLeft = false;

    view = &splash;
    wantsFullScreenLayout = true;
    window.AddSubview(&splash);
    HostSetRootViewController(this);
    window.BringSubviewToFront(&splash);
    splash.UpdateOrientation(NormalizeOrientation(InterfaceOrientation()));
    if (!s_Launch.rotating)
        OrientView(*this, splash, FixedOrientation());
}

int SplashScreenController::SupportedInterfaceOrientations() const
{
    // Each orientation n contributes 1 << n, so portrait and landscape right give 2 + 8 = 10.
    return (s_Launch.portrait ? 2 : 0) + (s_Launch.portraitUpsideDown ? 4 : 0) +
           (s_Launch.landscapeRight ? 8 : 0) + (s_Launch.landscapeLeft ? 16 : 0);
}

const HostRotationMethods* SplashScreenController::RotationMethods() const
{
    return &s_SplashRotationMethods;
}

SplashScreenController* SplashScreenController::Instance()
{
    return s_Launch.controller.get();
}

ActivityIndicator::ActivityIndicator(int style) : m_Style(style)
{
    // The large indicator (style 0) and the small ones.
    const double side = style == 0 ? 37.0 : 20.0;
    // LayoutSubviews reads this size for centring and does not change it.
    SetFrame({0.0, 0.0, side, side});
}

void ActivityIndicator::Show(HostView* parent)
{
    m_Parent = parent;
    if (parent != nullptr)
        parent->AddSubview(this);
    m_Animating = true;
    LayoutSubviews();
}

void ActivityIndicator::LayoutSubviews()
{
    if (m_Parent == nullptr)
        return;
    // A small indicator in a 320 x 480 parent lands at 160 - 10 = 150 and 240 - 10 = 230.
    frame.x = m_Parent->bounds.width * 0.5 - frame.width * 0.5;
    frame.y = m_Parent->bounds.height * 0.5 - frame.height * 0.5;
}

ActivityIndicator* ActivityIndicator::Instance()
{
    return s_Launch.indicator.get();
}

void ShowLaunchScreen(HostView& window)
{
    // The old controller goes first; an old view lasts until Create replaces it.
    s_Launch.controller.reset();
    s_Launch.controller = std::make_unique<SplashScreenController>();
    s_Launch.controller->Create(window);
}

void HideLaunchScreen()
{
    if (s_Launch.view)
    {
        // Leaves the window before it is destroyed, so the window is not left holding it.
        s_Launch.view->RemoveFromSuperview();
        s_Launch.view->FreeSubviews();
    }
    s_Launch.view.reset();
    s_Launch.controller.reset();
}

void ShowActivityIndicator(HostView* parent, int style)
{
    // CreateUI passes -1 when the bundle gives no style, which ends here.
    if (s_Launch.indicator || style < 0)
        return;
    s_Launch.indicator = std::make_unique<ActivityIndicator>(style);
    s_Launch.indicator->contentScaleFactor = HostGetMainScreen()->scale;
    s_Launch.indicator->Show(parent);
}

void HideActivityIndicator()
{
    if (!s_Launch.indicator)
        return;
    s_Launch.indicator->StopAnimating();
    s_Launch.indicator->RemoveFromSuperview();
    s_Launch.indicator.reset();
}
