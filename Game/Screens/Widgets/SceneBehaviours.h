#pragma once
// Small behaviours that scenes carry: ContentAssetPreparer readies the
// content assets when its scene starts (the icon tables released, the level
// table numbered), MainSceneButton sends the player to the main scene,
// StoreDebugPanel is the store's development panel.

#include "GameKits/StoreSupport/StoreSupportGUI.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Data
{
class LevelTable;
}  // namespace Game::Data

namespace Game::Screens
{
class TileIconTable;
class PieceIconTable;

#define CONTENT_ASSET_PREPARER_MEMBERS(X)                                                          \
    X(Field, TileIconTable*, TileIcons, kScriptingFieldPublic)                                     \
    X(Field, PieceIconTable*, PieceIcons, kScriptingFieldPublic)                                   \
    X(Field, Game::Data::LevelTable*, Levels, kScriptingFieldPublic)                               \
    X(Method, Start)

class ContentAssetPreparer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ContentAssetPreparer, TavixEngine::MonoBehaviour)

    // Each asset that is set: the tables released, the levels numbered.
    void Start();

    TAVIX_MANAGED_MEMBERS(CONTENT_ASSET_PREPARER_MEMBERS)
};

#define MAIN_SCENE_BUTTON_MEMBERS(X) X(Method, Press)

class MainSceneButton : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(MainSceneButton, TavixEngine::MonoBehaviour)

    // Scene 1 through the transition manager, not forced: nothing while it
    // is the scene shown.
    void Press();

    TAVIX_MANAGED_MEMBERS(MAIN_SCENE_BUTTON_MEMBERS)
};

// The store's development panel, a column of two buttons: one logs the store
// identifier of every store product of the catalogue, one buys the sample's
// coin pack.
extern const char* const kStoreDebugListCaption;
extern const char* const kStoreDebugProductPrefix;
extern const char* const kStoreDebugBuyCaption;
extern const char* const kStoreDebugProductId;

#define STORE_DEBUG_PANEL_MEMBERS(X)                                                               \
    X(Method, Start, kScriptingMethodPrivate)                                                      \
    X(Method, OnGUI, kScriptingMethodPrivate)

class StoreDebugPanel : public Tavix::StoreSupport::StoreSupportGUI
{
    TAVIX_MANAGED_CLASS(StoreDebugPanel, Tavix::StoreSupport::StoreSupportGUI)

    // The store manager initialised.
    void Start();
    void OnGUI();
    // One line of the prefix and the store identifier per store product.
    static void LogStoreProducts();

    TAVIX_MANAGED_MEMBERS(STORE_DEBUG_PANEL_MEMBERS)
};
}  // namespace Game::Screens
