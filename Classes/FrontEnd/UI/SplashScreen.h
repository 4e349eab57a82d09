#pragma once
// The launch screen: from launching until the first game frame the window
// shows the application's launch image (a PNG named after the device, its
// scale and the interface's orientation, in the bundle folder) or its launch
// storyboard, with an optional activity indicator over it. Main thread only.

#include <memory>
#include <string>

#include "Classes/FrontEnd/UI/TavixViewControllerBase.h"

// Shows the image file; an empty path is no image.
class LaunchImageView : public HostView
{
public:
    std::string imagePath;
};

class SplashScreen : public HostView
{
public:
    explicit SplashScreen(const HostRect& frame) : HostView(frame) {}
    // The launch image (or storyboard view) for the interface's orientation.
    void UpdateOrientation(int orientation);
    void LayoutSubviews() override;
    void FreeSubviews();
    static SplashScreen* Instance();

    LaunchImageView* ImageView() const { return m_ImageView.get(); }
    HostView* XibView() const { return m_XibView.get(); }
    // The image's name as last built ("" before, or with a storyboard).
    const std::string& ImageName() const { return m_ImageName; }

private:
    std::unique_ptr<LaunchImageView> m_ImageView;
    std::unique_ptr<HostView> m_XibView;
    std::string m_ImageName;
};

class SplashScreenController : public TavixViewControllerBase
{
public:
    SplashScreenController();
    // Reads the orientations and puts the splash view into the window.
    void Create(HostView& window);
    bool ShouldAutorotate() const override { return true; }
    int SupportedInterfaceOrientations() const override;
    const HostRotationMethods* RotationMethods() const override;
    static SplashScreenController* Instance();
};

class ActivityIndicator : public HostView
{
public:
    explicit ActivityIndicator(int style);
    void Show(HostView* parent);
    void StopAnimating() { m_Animating = false; }
    bool IsAnimating() const { return m_Animating; }
    int Style() const { return m_Style; }
    // Centred in the parent.
    void LayoutSubviews() override;
    static ActivityIndicator* Instance();

private:
    int m_Style;
    bool m_Animating = false;
    HostView* m_Parent = nullptr;
};

// A new launch screen in the window.
void ShowLaunchScreen(HostView& window);
void HideLaunchScreen();
// Nothing for a negative style or while one is shown.
void ShowActivityIndicator(HostView* parent, int style);
void HideActivityIndicator();
