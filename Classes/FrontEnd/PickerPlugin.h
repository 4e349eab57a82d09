#pragma once
// The game's date and option picker plug-in: scripts name a target game
// object, then ask for a date; a picker screen is laid over the root view, and
// when the player confirms or cancels, the target's method gets the date as
// "MM-dd-yyyy" or the empty text through the send-message queue. The screen
// also has an option-list mode that no entry point uses. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostPickerScreen.h"

class PickerViewController;

// The view controller plug-ins lay their screens over: the application's root
// view controller, whose view's bounds the screens take (the main screen's
// before there is one); it keeps its child controllers until they leave.
class PluginRootViewController
{
public:
    // The application's root view controller, or null.
    HostViewController* Controller() const;
    void ViewBounds(float* width, float* height) const;
    void AddSubview(HostPickerScreen* view);
    void AddChildViewController(const std::shared_ptr<PickerViewController>& child);
    void RemoveChildViewController(const PickerViewController* child);
    size_t ChildCount() const { return m_Children.size(); }
    // Hides every child (tests).
    void RemoveAllChildViewControllers();

private:
    std::vector<std::shared_ptr<PickerViewController>> m_Children;
};

// What the game's plug-ins share.
namespace PluginGlobals
{
// The text; empty for null.
std::string CreateString(const char* text);
// A copy made with malloc, which the receiver frees with free; null for null.
char* MakeStringCopy(const char* text);
PluginRootViewController& AppRootViewController();
}  // namespace PluginGlobals

class PickerPlugin;

class PickerViewController : public std::enable_shared_from_this<PickerViewController>
{
public:
    enum Type
    {
        kDateMode = 0,
        kOptionMode = 1,
    };

    // Date mode.
    PickerViewController();
    // Option mode: the selected text's row, the first when it is not an option.
    PickerViewController(std::vector<std::string> options, const std::string& selected);
    ~PickerViewController();
    PickerViewController(const PickerViewController&) = delete;
    PickerViewController& operator=(const PickerViewController&) = delete;

    // Loads the view (ViewDidLoad) on first use.
    HostPickerScreen& View();
    bool IsViewLoaded() const { return m_ViewLoaded; }
    void Show();
    // The view fades out and leaves the root view, the controller its parent.
    void Hide();

    // The option picker's data source and delegate.
    int NumberOfComponents() const { return 1; }
    int NumberOfRows() const { return int(m_Options.size()); }
    const std::string& TitleForRow(int row) const { return m_Options[size_t(row)]; }
    void DidSelectRow(int row);

    void DateChanged();
    void CancelPicker();
    void OkButtonPushed();

    Type GetType() const { return m_Type; }
    int LastOptionSelected() const { return m_LastOptionSelected; }

    PickerPlugin* delegate = nullptr;

private:
    void ViewDidLoad();

    Type m_Type;
    std::vector<std::string> m_Options;
    int m_LastOptionSelected = 0;
    HostPickerScreen m_View;
    bool m_ViewLoaded = false;
};

class PickerPlugin
{
public:
    // Empty or unparsable "yyyyMMdd": the date picker opens on now.
    void ShowDatePicker(const std::string& initialDate);
    // The options are split at every "-".
    void ShowPicker(const std::string& options, const std::string& selected);
    void PickerCancelled();
    void PickerConfirmed(const std::string& text);
    // Sends the text to the target; the next show makes a new screen.
    void PickerClosed(const std::string& text);

    const std::shared_ptr<PickerViewController>& PickerVC() const { return m_PickerVC; }

private:
    void LayOver(const std::shared_ptr<PickerViewController>& picker);

    std::shared_ptr<PickerViewController> m_PickerVC;
};

// The instance, null before the first PickerPluginSetTarget.
PickerPlugin* GetPickerPlugin();
// Takes every picker away and forgets the instance and the target (tests).
void ResetPickerPlugin();

// The scripts' entry points (null texts read as empty).
extern "C" void PickerPluginSetTarget(const char* objectName);
// Nothing happens before a target is set.
extern "C" void PickerPluginShowDatePicker(const char* methodName, const char* initialDate);
