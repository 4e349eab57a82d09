/*
 * Runs the points popup in a small scene and reads back the digit objects it makes. The fixture
 * builds a table with two textures and ten digit prefabs, a template popup that uses it, and a
 * spawner holding the template. Tests call the spawner, directly or through BoardPopups, then
 * search the scene for popups other than the template and read their children. Others call the
 * template's own methods for the texture choice and the splitting of numbers. Popups stay in the
 * scene between calls, so a test that counts them destroys the earlier ones first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Data/Content/ElementStyleTable.h"
#include "Game/Services/PointsPopup.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace DataTests
{
using namespace Game::Board;
using namespace Game::Data;

namespace
{
constexpr float kSpacing = 0.4f;

class PointsPopupTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        // The null device has to be current before the textures below are created. It is a member
        // of the fixture, so the previous device must be put back before the fixture goes.
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        ServicesScene::SetUp();
        level = CatalogWith(NewTable({{1, {2}}}))->GetCurrentLevel();
        styles = NewAsset<ElementStyleTable>();
        styles->Entries = System::ArrayOf<NamedValue*>::New(2);
        // The entries and `textures` are filled in the same order, so one index names a style in
        // both: 0 is the default, 1 is "Gold".
        const char* names[] = {kDefaultDigitStyle, "Gold"};
        for (int i = 0; i < 2; ++i)
        {
            auto* entry = New<NamedValue>();
            entry->Key = System::String::New(names[i]);
            entry->Value = New<TavixEngine::Texture2D>(2, 2);
            textures.push_back(entry->Value);
            styles->Entries->Data()[i] = entry;
        }
        styles->Prefabs = System::ArrayOf<TavixEngine::Object*>::New(10);
        for (int digit = 0; digit < 10; ++digit)
        {
            // Each prefab sits at the index of its digit and is named after it, which lets
            // DigitsOf tell from a child's name which digit was shown.
            GameObject& object = NewGameObject(std::to_string(digit).c_str());
            TavixEngine::ParticleSystem* particles = NewParticleSystem(object);
            MinMaxCurve& lifetime = EngineSelfOf(particles)->GetInitialModule().GetLifeTimeCurve();
            // One second of lifetime for each digit, from which the expiry test gets its 1.5 s.
            // The polynomials are rebuilt after the scalar is changed directly.
            lifetime.scalar = 1.0f;
            lifetime.BuildPolynomials();
            styles->Prefabs->Data()[digit] = Managed(object);
        }
        ::Object* material =
            CreateObjectFromClassID(ClassID(Material), 0, kMemBaseObject, kCreateObjectDefault);
        m_Material = material;
        GameObject& popupObject = NewGameObject("Popup");
        prefab = AddScripted<PointsPopup>(popupObject);
        prefab->DigitSet = styles;
        prefab->DigitSpacing = kSpacing;
        prefab->DigitMaterial =
            static_cast<TavixEngine::Material*>(GetOrCreateScriptingObject(material));
        spawner = AddNew<PointsPopupSpawner>("Spawner");
        spawner->PopupPrefab = prefab;
    }
    void TearDown() override
    {
        // The textures and the scene go while the null device is still current; only then does the
        // previous device return.
        for (TavixEngine::Object* texture : textures)
            TavixEngine::Object::DestroyImmediate(texture);
        DestroySingleObject(m_Material);
        ServicesScene::TearDown();
        SetGfxDevice(m_PreviousDevice);
    }
    static ::ParticleSystem* EngineSelfOf(TavixEngine::ParticleSystem* particles)
    {
        // The script object and the engine object share an instance ID. Going through it reaches
        // the engine's own particle system, whose initial module holds the lifetime curve.
        return static_cast<::ParticleSystem*>(Object::IDToPointer(particles->GetInstanceID()));
    }
    // The popups in the scene other than the template.
    std::vector<PointsPopup*> Popups()
    {
        // Searches the scene afresh on each call, so destroyed popups drop out. The template is
        // itself a PointsPopup in the scene and has to be left out by pointer.
        std::vector<PointsPopup*> found;
        auto* all = TavixEngine::Object::FindObjectsOfType(System::TypeOf<PointsPopup>());
        for (int32_t i = 0; all != nullptr && i < all->get_Length(); ++i)
            if (all->Data()[i] != prefab)
                found.push_back(static_cast<PointsPopup*>(all->Data()[i]));
        return found;
    }
    // Each digit's name and local x, in child order.
    static std::vector<std::pair<std::string, float>> DigitsOf(PointsPopup* popup)
    {
        std::vector<std::pair<std::string, float>> digits;
        TavixEngine::Transform* own = popup->get_transform();
        for (int32_t i = 0; i < own->get_childCount(); ++i)
        {
            TavixEngine::Transform* child = own->GetChild(i);
            // Checked here so that each test that reads digits also checks their depth.
            EXPECT_EQ(child->get_localPosition().z, -11.0f);
            std::string name = child->get_gameObject()->get_name()->ToUTF8();
            // Only the first character is compared, so a suffix on a copy's name does not matter.
            digits.emplace_back(name.substr(0, 1), child->get_localPosition().x);
        }
        return digits;
    }
    // A board cell at the point.
    BoardCell* CellAt(float x, float y)
    {
        BoardCell* cell = AddNew<BoardCell>("Cell");
        cell->get_transform()->set_position({x, y, 0.0f});
        return cell;
    }

    LevelDefinition* level = nullptr;
    ElementStyleTable* styles = nullptr;
    PointsPopup* prefab = nullptr;
    PointsPopupSpawner* spawner = nullptr;
    // In the order of the table's entries; TearDown destroys them.
    std::vector<TavixEngine::Object*> textures;
    ::Object* m_Material = nullptr;
    NullGfxDevice m_Device;  // the textures' device
    GfxDevice* m_PreviousDevice = nullptr;
};

// The points of n pieces, one digit object each, centred on the popup at
// the cell: 1 piece earns 0 and shows no digit (the popup is still made).
TEST_F(PointsPopupTest, ThePointsShowAsDigitsCentredOnTheCell)
{
    using Digits = std::vector<std::pair<std::string, float>>;
    const std::pair<int32_t, Digits> cases[] = {
        {1, {}},
        {2, {{"8", -kSpacing / 2}, {"0", kSpacing / 2}}},
        {3, {{"2", -kSpacing}, {"0", 0.0f}, {"0", kSpacing}}},
        {7,
         {{"1", -1.5f * kSpacing},
          {"0", -0.5f * kSpacing},
          {"8", 0.5f * kSpacing},
          {"0", 1.5f * kSpacing}}},
    };
    // Digit i of c stands at (i - (c - 1) / 2) * kSpacing. For 1080 that is -0.6, -0.2, 0.2 and
    // 0.6, so the row's middle is on the popup. The positions are compared exactly, without a
    // tolerance.
    for (const auto& [pieces, digits] : cases)
    {
        SCOPED_TRACE(pieces);
        auto* group = New<System::Collections::Generic::List<DefaultTile*>>();
        for (int32_t i = 0; i < pieces; ++i)
            group->Add(NewTile());
        BoardPopups::ShowPoints(group, CellAt(1.0f, 2.0f));  // through the spawner's hook
        std::vector<PointsPopup*> popups = Popups();
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0]->get_transform()->get_position().x, 1.0f);
        EXPECT_EQ(popups[0]->get_transform()->get_position().y, 2.0f);
        EXPECT_EQ(DigitsOf(popups[0]), digits);
        // Removed at once, as the next case expects to find a single popup.
        TavixEngine::Object::DestroyImmediate(popups[0]->get_gameObject());
    }
}

// A count, not points, when asked; nothing for no pieces, no list, no cell
// or no template.
TEST_F(PointsPopupTest, NothingShowsWithoutPiecesOrAPlace)
{
    // With the last argument false the number is shown as it is: 42 gives two digits.
    spawner->ShowNumberAt(42, CellAt(0, 0), false);
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(DigitsOf(Popups()[0]).size(), 2u);
    TavixEngine::Object::DestroyImmediate(Popups()[0]->get_gameObject());

    // None of these calls may leave a popup, so one check at the end covers them all. The template
    // is taken away last, because the earlier calls must fail to show for their own reasons and
    // not for want of it.
    spawner->ShowPoints(New<System::Collections::Generic::List<DefaultTile*>>(), CellAt(0, 0));
    spawner->ShowPoints(nullptr, CellAt(0, 0));
    auto* two = New<System::Collections::Generic::List<DefaultTile*>>();
    two->Add(NewTile());
    two->Add(NewTile());
    spawner->ShowPoints(two, nullptr);
    spawner->ShowNumberAt(0, CellAt(0, 0), true);
    spawner->PopupPrefab = nullptr;
    spawner->ShowPoints(two, CellAt(0, 0));
    EXPECT_TRUE(Popups().empty());
}

// The style is the level's power-up key, else its item id, else the default.
TEST_F(PointsPopupTest, TheLevelsKeysChooseTheDigitStyle)
{
    struct Case
    {
        const char* key;
        const char* itemId;
        int texture;  // index into the table's entries; -1 none
    };
    const Case cases[] = {
        {"Gold", "Other", 1}, {"", "Gold", 1}, {nullptr, nullptr, 0}, {"", "", 0}, {"Nope", "", -1},
    };
    // Null and empty keys count alike as missing, and the first key present wins even if the table
    // lacks it: "Nope" gives no texture instead of the default. That case follows one that set a
    // texture, so a value left over from it would fail.
    for (const Case& c : cases)
    {
        level->powerUpPrefabKey = c.key != nullptr ? System::String::New(c.key) : nullptr;
        level->powerUpItemId = c.itemId != nullptr ? System::String::New(c.itemId) : nullptr;
        prefab->ChooseSkin();
        EXPECT_EQ(prefab->DigitTexture, c.texture < 0 ? nullptr : textures[c.texture])
            << (c.key ? c.key : "null") << "/" << (c.itemId ? c.itemId : "null");
    }
}

// The popup goes 1.5 times its digits' particle lifetime after it appears;
// one without digits stays.
TEST_F(PointsPopupTest, APopupGoesOnceItsDigitsParticlesAreOver)
{
    // Two pieces earn 80 and show two digits; one piece earns 0 and shows none. Only the first
    // popup has particles to wait for.
    spawner->ShowNumberAt(2, CellAt(0, 0), true);
    spawner->ShowNumberAt(1, CellAt(0, 0), true);
    ASSERT_EQ(Popups().size(), 2u);
    // 14 frames of 0.1 s make 1.4 s, just short of 1.5 times the one-second lifetime, so both
    // popups must still be there.
    for (int i = 0; i < 14; ++i)
        Frame(0.1);
    EXPECT_EQ(Popups().size(), 2u);
    int frames = 14;
    // The limit of 60 frames ends the loop if the popup never goes, and the frame check below then
    // fails.
    while (Popups().size() == 2u && frames < 60)
    {
        Frame(0.1);
        ++frames;
    }
    EXPECT_LE(frames, 17);  // 1.5 s, give or take the frame that runs it
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_TRUE(DigitsOf(Popups()[0]).empty());
}

TEST_F(PointsPopupTest, DigitsAreMostSignificantFirst)
{
    // Zero and negative numbers give an empty list, not a single 0, which is why a popup for 0
    // points has no digits. Zeros inside a number are kept, as in 1080.
    const std::pair<int32_t, std::vector<int32_t>> cases[] = {
        {0, {}}, {-5, {}}, {7, {7}}, {80, {8, 0}}, {1080, {1, 0, 8, 0}}};
    for (const auto& [n, expected] : cases)
    {
        auto* digits = PointsPopup::Digits(n);
        std::vector<int32_t> got;
        for (int32_t i = 0; i < digits->get_Count(); ++i)
            got.push_back(digits->get_Item(i));
        EXPECT_EQ(got, expected) << n;
    }
}
}  // namespace
}  // namespace DataTests
