// Input fields on a headless OpenGL ES device: a selection over two lines of
// a field on an overlay canvas is drawn below the label's glyphs, one
// highlight a line, as its reviewed picture in Golden/ (this test's own
// output, reviewed) shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/InputField.h"
#include "ScriptInterface/UI/Tests/World/TextFixture.h"
#include "ScriptInterface/UI/Tests/World/UIDeviceFixture.h"

namespace
{
namespace TE = TavixEngine;
using TE::UI::InputField;

// Editing in place: the field draws its own caret and selection.
int32_t InPlacePlatformCode()
{
    return 7;
}

class InputFieldPixelTest : public OnUIDevice<TextTest>
{
protected:
    void SetUp() override
    {
        OnUIDevice<TextTest>::SetUp();
        InputField::s_PlatformCode = &InPlacePlatformCode;
        m_Events = AddTo<TE::UI::EventSystem>(NewUIRect("Events", m_Root, 0, 0, 1, 1));
        TE::UI::EventSystem::set_current(m_Events);
    }
    void TearDown() override
    {
        if (m_Field != nullptr && m_Field->layoutGenerator != nullptr)
            m_Field->layoutGenerator->Dispose();
        TE::UI::EventSystem::set_current(nullptr);
        InputField::s_PlatformCode = nullptr;
        OnUIDevice<TextTest>::TearDown();
    }

    ScopedManager<InputManager> m_Input{kInputManagerSlot};
    TE::UI::EventSystem* m_Events = nullptr;
    InputField* m_Field = nullptr;
};

TEST_F(InputFieldPixelTest, ASelectionOverTwoLinesMatchesItsReviewedPicture)
{
    const int x = 40, y = 40, width = 200, height = 64;
    const std::string name = "ui-input-selection.png";
    RectTransform* rect =
        NewUIRect("Field", m_Root, float(x), float(y), float(width), float(height));
    m_Field = AddTo<InputField>(rect);
    Text* label = NewText("Label", m_Fonts.Dynamic(), "", 0, 0, float(width), float(height), rect);
    label->set_fontSize(20);
    label->set_color(TE::Color{1.0f, 1.0f, 1.0f, 1.0f});
    // As a loaded scene has it: the label is there when the field is enabled.
    m_Field->set_enabled(false);
    m_Field->textComponent = label;
    m_Field->set_lineType(TE::UI::LineMode::MultiNewline);
    m_Field->set_enabled(true);
    m_Field->set_text(System::String::New("Name a level\nthen press go"));
    m_Events->SetSelectedGameObject(m_Field->get_gameObject());
    m_Field->LateUpdate();
    ASSERT_TRUE(m_Field->get_isEditing());
    // From "a level" on the first line to "then" on the second.
    m_Field->set_selectionAnchor(5);
    m_Field->set_selectionFocus(17);
    m_Field->RefreshLabel();

    const std::vector<uint8_t> picture = DrawAndCut(x, y, width, height);
    // Exact inside the highlights and glyphs, within 3 at their edges.
    ExpectReviewedPicture(picture, width, height, name);
    // The highlight is there at all: the selection colour over black.
    int highlighted = 0;
    for (size_t i = 0; i < picture.size(); i += 4)
        highlighted += picture[i] > 100 && picture[i] < 150 && picture[i + 2] > 170 ? 1 : 0;
    EXPECT_GT(highlighted, 500);
    m_Field->DeactivateField();
}
}  // namespace
