/*
 * Start builds the nine copies once, and LateUpdate then re-copies the main text's properties and
 * places them each frame. No field holds the copies: the two methods are linked only by the order
 * of this transform's children, where the index picks the direction and the last child is the
 * shadow. Start has to run first, since it also fills Text and MainRenderer, which LateUpdate
 * reads.
 */
#include "Game/Screens/Widgets/TextMeshOutline.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Screens
{
using namespace TavixEngine;
using Game::Board::Deref;

const char* const kOutlineCopyName = "Outline";

namespace
{
constexpr int32_t kCopyCount = 9;  // eight outline copies, then the shadow

// The screen-space direction of copy i, in pixels per step.
Vector2 CopyDirection(int32_t i, Vector2 shadowOffset)
{
    // The diagonals are not normalised, so a corner copy lies one step away on both axes, about
    // 1.41 steps from the text.
    static const Vector2 kCompass[8] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                        {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    // The modulo keeps the index inside the table: children 0 to 7 take a compass direction, child
    // 8 the shadow offset, and a child 9 would start again at {0, 1}.
    const int32_t slot = i % kCopyCount;
    return slot < 8 ? kCompass[slot] : shadowOffset;
}

void CopySortingLayer(Renderer* from, Renderer* to)
{
    to->set_sortingLayerID(from->get_sortingLayerID());
    to->set_sortingLayerName(from->get_sortingLayerName());
}
}  // namespace

void TextMeshOutline::ctor()
{
    PixelSize = 1.0f;
    OutlineColor = Color::get_black();
    ShadowColor = Color::get_black();
    ShadowOffset = Vector2{0.0f, -1.0f};
    ShadowScale = Vector2{1.0f, 1.0f};
    LargeScreenSize = 1024;
}

void TextMeshOutline::Start()
{
    Text = GetComponent<TextMesh>();
    MainRenderer = GetComponent<Renderer>();
    Transform* parent = get_transform();
    for (int32_t i = 0; i < kCopyCount; ++i)
    {
        auto* copy = New<GameObject>(System::String::New(kOutlineCopyName));
        copy->AddComponent<TextMesh>();
        Transform* transform = copy->get_transform();
        transform->set_parent(parent);
        // Set after parenting, so that the scale is one relative to the main text and the copy has
        // its size.
        transform->set_localScale(Vector3::get_one());
        Renderer* renderer = copy->GetComponent<Renderer>();
        renderer->set_material(New<Material>(Deref(MainRenderer)->get_material()));
        renderer->set_castShadows(false);
        renderer->set_receiveShadows(false);
        CopySortingLayer(MainRenderer, renderer);
    }
}

void TextMeshOutline::LateUpdate()
{
    Camera* camera = Deref(Camera::get_main());
    Transform* transform = get_transform();
    const Vector3 screen = camera->WorldToScreenPoint(transform->get_position());
    const float alpha = Deref(Text)->get_color().a;
    // Squaring fades the outline faster than the text: a text alpha of 0.5 gives 0.25. The shadow
    // keeps the alpha of ShadowColor.
    OutlineColor.a = alpha * alpha;
    // Either side is enough, and the limit itself is not large: with 1024, a 1024 x 768 screen
    // keeps PixelSize and a 1280 x 720 one doubles it.
    const bool large = DoubleOnLargeScreens && (Screen::get_width() > LargeScreenSize ||
                                                Screen::get_height() > LargeScreenSize);
    const float step = large ? PixelSize * 2.0f : PixelSize;

    const int32_t count = transform->get_childCount();
    // Each child is taken for a copy, so each one needs a TextMesh and a Renderer.
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = transform->GetChild(i);
        TextMesh* copy = Deref(child->GetComponent<TextMesh>());
        if (i == count - 1)
        {
            copy->set_color(ShadowColor);
            child->set_localScale(Vector3{ShadowScale.x, ShadowScale.y, 0.0f});
        }
        else
            copy->set_color(OutlineColor);
        copy->set_text(Text->get_text());
        copy->set_alignment(Text->get_alignment());
        copy->set_anchor(Text->get_anchor());
        copy->set_characterSize(Text->get_characterSize());
        copy->set_font(Text->get_font());
        copy->set_fontSize(Text->get_fontSize());
        copy->set_fontStyle(Text->get_fontStyle());
        copy->set_richText(Text->get_richText());
        copy->set_tabSize(Text->get_tabSize());
        copy->set_lineSpacing(Text->get_lineSpacing());
        copy->set_offsetZ(Text->get_offsetZ());

        const Vector2 direction = CopyDirection(i, ShadowOffset);
        // The main text's depth is kept, so only x and y move. With the text at pixel (400, 300)
        // and a step of 2, child 1 goes to (402, 302).
        child->set_position(camera->ScreenToWorldPoint(
            Vector3{screen.x + direction.x * step, screen.y + direction.y * step, screen.z}));
        CopySortingLayer(Deref(MainRenderer), Deref(child->GetComponent<Renderer>()));
    }
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::TextMeshOutline, "Game.Screens", "Game.Screens",
                                 "TextMeshOutline", TEXT_MESH_OUTLINE_MEMBERS);
