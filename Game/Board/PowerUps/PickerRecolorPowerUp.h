#pragma once
// PickerRecolorPowerUp: the recolour item that drives the level's on-screen
// kind picker (an IndicatorSelector). While the picker is open the automatic
// match hints are off; once a kind is chosen the plain pieces of other kinds
// are marked, again every 3 s, until the picker is hidden. Its effect shows
// the chosen kind's texture and a marker stands on the target cell.

#include "Game/Board/PowerUps/PowerUpKinds.h"
#include "Kits/ClassLibrary/SystemArray.h"

namespace TavixEngine
{
class Material;
class Texture;
}  // namespace TavixEngine

namespace Game::Board
{
class IndicatorSelector;

// The selector's trigger as the picker closes, the effect material's kind
// texture, and the refresh of the hint marks scheduled by name.
inline constexpr const char* kPickerCloseTrigger = "Close";
inline constexpr const char* kKindTextureProperty = "_KindTex";
inline constexpr const char* kRefreshHintName = "RefreshHint";
inline constexpr float kHintRefreshSeconds = 3.0f;
inline constexpr float kTargetMarkerDepth = -11.0f;

#define PICKER_RECOLOR_POWER_UP_MEMBERS(X)                                                         \
    X(Field, System::ArrayOf<TavixEngine::Texture*>*, KindTextures, kScriptingFieldPublic)         \
    X(Field, TavixEngine::Material*, EffectMaterial, kScriptingFieldPublic)                        \
    X(Field, int32_t, PickedKind, kScriptingFieldPublic)                                           \
    X(Field, TavixEngine::GameObject*, TargetMarkerPrefab, kScriptingFieldPublic)                  \
    X(Field, IndicatorSelector*, Selector, kScriptingFieldPublic)                                  \
    X(Methods, Init, SetKind, SetHint, RefreshHint, SpawnEffect, MarkTargets, HidePicker)

class PickerRecolorPowerUp : public RecolorPowerUp
{
    TAVIX_MANAGED_CLASS(PickerRecolorPowerUp, RecolorPowerUp)

    // The base, then the selector opened with every indicator hidden and the
    // automatic hints off.
    void Init() override;
    // PickedKind takes the kind even when it is refused.
    void SetKind(int32_t kind) override;
    // The plain pieces of another kind marked; with on, again in 3 s.
    void SetHint(bool on) override;
    void RefreshHint() { SetHint(true); }
    // The base, then the chosen kind's texture on the effect material.
    void SpawnEffect(TavixEngine::GameObject* effectTemplate, bool flip,
                     TavixEngine::Vector3 position) override;
    // The target marker as the extra effect on the target cell.
    void MarkTargets();
    // The base, then the selector closed, the refresh cancelled, the marks
    // hidden and the hints on again.
    void HidePicker() override;

    TAVIX_MANAGED_MEMBERS(PICKER_RECOLOR_POWER_UP_MEMBERS)
};
}  // namespace Game::Board
