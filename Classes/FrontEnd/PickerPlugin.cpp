/*
 * Lays a picker screen over the root view and sends the player's choice to a script method. The
 * entry points store the target names and drive one plug-in object, which builds a controller,
 * sizes its screen and shows it. The screen's callbacks reach the controller, which tells the
 * plug-in through its delegate pointer; the plug-in then hides the screen, queues the message and
 * drops the controller. The target must be set before a picker is asked for.
 */
#include "Classes/FrontEnd/PickerPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Classes/EntryPoints/ScriptMessageQueue.h"
#include "Classes/FrontEnd/TavixAppController.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/Host/HostTime.h"

namespace
{
// Both names are read when a picker closes, not when it opens, so the values held at that moment
// decide who gets the answer.
std::string s_ObjectName;
std::string s_MethodName;
std::unique_ptr<PickerPlugin> s_Plugin;

// "yyyyMMdd" as a day's local midnight (seconds since 1970 UTC); false for a
// text that is no such date.
bool ParseDay(const std::string& text, double* seconds)
{
    HostLocalTime day{};
    if (!HostParseDayText(text, &day))
        return false;
    *seconds = double(HostLocalTimeToUTC(day));
    return true;
}

// "MM-dd-yyyy" of the local day of seconds since 1970 UTC.
std::string FormatDay(double seconds)
{
    // Rounding down matters before 1970: -0.5 becomes -1, still in the earlier second, where a
    // plain cast would give 0.
    const HostLocalTime day = HostUTCToLocalTime(int64_t(std::floor(seconds)));
    char text[32];
    std::snprintf(text, sizeof(text), "%02d-%02d-%04d", day.month, day.day, day.year);
    return text;
}

// Empty pieces are kept: "A--B" gives "A", "" and "B", and an empty text gives one empty piece, so
// the result has at least one entry.
std::vector<std::string> SplitAtDashes(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;)
    {
        // When no dash is left, the length passed to substr is huge and is cut at the end of the
        // text, which yields the last piece.
        const size_t dash = text.find('-', start);
        pieces.push_back(text.substr(start, dash - start));
        if (dash == std::string::npos)
            return pieces;
        start = dash + 1;
    }
}
}  // namespace

HostViewController* PluginRootViewController::Controller() const
{
    const TavixAppController* app = GetAppController();
    return app != nullptr ? app->RootViewController() : nullptr;
}

void PluginRootViewController::ViewBounds(float* width, float* height) const
{
    // The application, its controller or the view may not exist yet; the host's own bounds stand
    // in for them.
    const HostViewController* controller = Controller();
    if (controller == nullptr || controller->view == nullptr)
    {
        HostRootViewBounds(width, height);
        return;
    }
    *width = float(controller->view->bounds.width);
    *height = float(controller->view->bounds.height);
}

void PluginRootViewController::AddSubview(HostPickerScreen* view)
{
    HostRootViewAddScreen(view);
}

void PluginRootViewController::AddChildViewController(
    const std::shared_ptr<PickerViewController>& child)
{
    // A controller shown again while still a child isn't added twice, so a single removal is
    // enough to let it go.
    if (std::find(m_Children.begin(), m_Children.end(), child) == m_Children.end())
        m_Children.push_back(child);
}

void PluginRootViewController::RemoveChildViewController(const PickerViewController* child)
{
    auto it = std::find_if(m_Children.begin(), m_Children.end(),
                           [child](const auto& kept) { return kept.get() == child; });
    if (it == m_Children.end())
        return;
    // The last reference may be this one: let it go after the list is whole.
    std::shared_ptr<PickerViewController> leaving = std::move(*it);
    m_Children.erase(it);
}

void PluginRootViewController::RemoveAllChildViewControllers()
{
    // The list is moved to a local first because Hide calls RemoveChildViewController, which would
    // otherwise erase from the vector being walked. The local also keeps each controller alive
    // until its Hide has returned.
    const std::vector<std::shared_ptr<PickerViewController>> children = std::move(m_Children);
    m_Children.clear();
    for (const auto& child : children)
        child->Hide();
}

namespace PluginGlobals
{
std::string CreateString(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

char* MakeStringCopy(const char* text)
{
    if (text == nullptr)
        return nullptr;
    // The extra byte carries the terminating zero, which memcpy then copies along with the text.
    const size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    std::memcpy(copy, text, size);
    return copy;
}

PluginRootViewController& AppRootViewController()
{
    static PluginRootViewController root;
    return root;
}
}  // namespace PluginGlobals

PickerViewController::PickerViewController() : m_Type(kDateMode)
{
}

PickerViewController::PickerViewController(std::vector<std::string> options,
                                           const std::string& selected)
    : m_Type(kOptionMode), m_Options(std::move(options))
{
    // The first match wins when options repeat. With "A-B-C" split and "B" selected the row is 1;
    // an unknown text gives row 0.
    auto it = std::find(m_Options.begin(), m_Options.end(), selected);
    m_LastOptionSelected = it != m_Options.end() ? int(it - m_Options.begin()) : 0;
}

PickerViewController::~PickerViewController()
{
    // The root view was handed the address of this member, so it is taken out before the member is
    // destroyed.
    HostRootViewRemoveScreen(&m_View);
}

HostPickerScreen& PickerViewController::View()
{
    if (!m_ViewLoaded)
    {
        // The flag is set before loading, so a call back into View() during the load would not
        // start it again.
        m_ViewLoaded = true;
        ViewDidLoad();
    }
    return m_View;
}

void PickerViewController::ViewDidLoad()
{
    m_View.alpha = 0.0f;
    m_View.okEnabled = false;
    // The callbacks are stored in m_View, which this controller owns; a strong pointer in them
    // would form a cycle and the controller would never be freed. Loading on first use matters
    // too: weak_from_this gives an empty pointer until a shared_ptr owns the object, so the
    // constructor could not do this.
    std::weak_ptr<PickerViewController> weak = weak_from_this();
    if (m_Type == kDateMode)
    {
        m_View.optionPickerAlpha = 0.0f;
        m_View.date = HostWallClockSeconds();
        m_View.dateChanged = [weak]
        {
            if (auto self = weak.lock())
                self->DateChanged();
        };
    }
    else
    {
        m_View.datePickerAlpha = 0.0f;
        m_View.options.clear();
        for (int row = 0; row < NumberOfRows(); ++row)
            m_View.options.push_back(TitleForRow(row));
        m_View.selectedRow = m_LastOptionSelected;
        m_View.rowSelected = [weak](int row)
        {
            if (auto self = weak.lock())
                self->DidSelectRow(row);
        };
    }
    m_View.okPushed = [weak]
    {
        if (auto self = weak.lock())
            self->OkButtonPushed();
    };
    m_View.cancelPushed = [weak]
    {
        if (auto self = weak.lock())
            self->CancelPicker();
    };
}

void PickerViewController::Show()
{
    View().alpha = 1.0f;
}

void PickerViewController::Hide()
{
    // Nothing is drawn, so the fade has finished at once.
    View().alpha = 0.0f;
    HostRootViewRemoveScreen(&m_View);
    // This comes last because the parent's reference may be the final one, in which case the
    // controller is destroyed during the call. Callers that go on using it hold their own
    // reference.
    PluginGlobals::AppRootViewController().RemoveChildViewController(this);
}

void PickerViewController::DidSelectRow(int row)
{
    m_LastOptionSelected = row;
    m_View.okEnabled = true;
}

void PickerViewController::DateChanged()
{
    m_View.okEnabled = m_View.date != HostWallClockSeconds();
}

void PickerViewController::CancelPicker()
{
    // The delegate's PickerClosed drops both the parent's and the plug-in's references; this one
    // keeps the object alive until the method returns.
    const std::shared_ptr<PickerViewController> keep = shared_from_this();
    if (delegate != nullptr)
        delegate->PickerCancelled();
}

void PickerViewController::OkButtonPushed()
{
    const std::shared_ptr<PickerViewController> keep = shared_from_this();
    if (delegate == nullptr)
        return;
    // The row is checked against the count so that an empty option list, whose selected row is 0,
    // answers with an empty text instead of reading past the end.
    if (m_Type == kOptionMode)
        delegate->PickerConfirmed(m_LastOptionSelected < NumberOfRows()
                                      ? TitleForRow(m_LastOptionSelected)
                                      : std::string());
    else
        delegate->PickerConfirmed(FormatDay(m_View.date));
}

void PickerPlugin::ShowDatePicker(const std::string& initialDate)
{
    PrintfConsole("showDatePicker: %s\n", initialDate.c_str());
    // A controller that hasn't been closed yet is used again; closing resets the pointer, so the
    // next call builds a new one.
    if (!m_PickerVC)
    {
        m_PickerVC = std::make_shared<PickerViewController>();
        m_PickerVC->delegate = this;
    }
    float width = 0.0f;
    float height = 0.0f;
    PluginGlobals::AppRootViewController().ViewBounds(&width, &height);
    // View() has to run before the date is set: the first call loads the screen and writes the
    // present time into it, which would overwrite an earlier value.
    HostPickerScreen& view = m_PickerVC->View();
    view.frameWidth = width;
    view.frameHeight = height;
    double date = 0.0;
    if (initialDate.empty())
        view.date = HostWallClockSeconds();
    else if (ParseDay(initialDate, &date))
        view.date = date;
    LayOver(m_PickerVC);
}

void PickerPlugin::ShowPicker(const std::string& options, const std::string& selected)
{
    PrintfConsole("showPicker: %s\n", selected.c_str());
    // The selected text is compared with single pieces after the split, so one that itself
    // contains a dash matches none and falls back to the first row.
    m_PickerVC = std::make_shared<PickerViewController>(SplitAtDashes(options), selected);
    m_PickerVC->delegate = this;
    float width = 0.0f;
    float height = 0.0f;
    PluginGlobals::AppRootViewController().ViewBounds(&width, &height);
    m_PickerVC->View().frameWidth = width;
    m_PickerVC->View().frameHeight = height;
    LayOver(m_PickerVC);
}

void PickerPlugin::LayOver(const std::shared_ptr<PickerViewController>& picker)
{
    PluginRootViewController& root = PluginGlobals::AppRootViewController();
    root.AddSubview(&picker->View());
    // The root's list holds a shared reference, so the controller lives while its screen is up
    // even if the plug-in lets go of its own.
    root.AddChildViewController(picker);
    picker->Show();
}

void PickerPlugin::PickerCancelled()
{
    PrintfConsole("picker cancelled\n");
    // Cancelling is told apart from a choice by the empty text the script receives.
    PickerClosed(std::string());
}

void PickerPlugin::PickerConfirmed(const std::string& text)
{
    PrintfConsole("picker confirmed: %s\n", text.c_str());
    PickerClosed(text);
}

void PickerPlugin::PickerClosed(const std::string& text)
{
    // The local reference keeps the picker valid after Hide removes it from the root, as its
    // delegate is still cleared further down.
    const std::shared_ptr<PickerViewController> picker = m_PickerVC;
    if (picker)
        picker->Hide();
    char* objectName = PluginGlobals::MakeStringCopy(s_ObjectName.c_str());
    char* methodName = PluginGlobals::MakeStringCopy(s_MethodName.c_str());
    char* message = PluginGlobals::MakeStringCopy(text.c_str());
    PrintfConsole("option/date selected: %s\n", text.c_str());
    PrintfConsole("option/date selected C: %s\n", message);
    QueueScriptMessage(objectName, methodName, message);
    // The queue keeps copies of its own.
    std::free(objectName);
    std::free(methodName);
    std::free(message);
    // The delegate is a raw pointer to this plug-in. Once it is null, a further push of OK or
    // Cancel on a controller held elsewhere does nothing.
    if (picker)
        picker->delegate = nullptr;
    m_PickerVC.reset();
}

PickerPlugin* GetPickerPlugin()
{
    return s_Plugin.get();
}

void ResetPickerPlugin()
{
    // Screens go first, while the plug-in their delegates point to still exists.
    PluginGlobals::AppRootViewController().RemoveAllChildViewControllers();
    s_Plugin.reset();
    s_ObjectName.clear();
    s_MethodName.clear();
}

extern "C" void PickerPluginSetTarget(const char* objectName)
{
    s_ObjectName = PluginGlobals::CreateString(objectName);
    // Later calls only change the target name; the instance and a picker it has open stay.
    if (!s_Plugin)
        s_Plugin = std::make_unique<PickerPlugin>();
}

extern "C" void PickerPluginShowDatePicker(const char* methodName, const char* initialDate)
{
    s_MethodName = PluginGlobals::CreateString(methodName);
    if (s_Plugin)
        s_Plugin->ShowDatePicker(PluginGlobals::CreateString(initialDate));
}
