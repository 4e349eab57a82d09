#pragma once
// SpeedTreeWindAsset: a tree model's wind description as an asset. Loading or
// creating it registers its wind with the tree wind manager, destroying it
// unregisters the wind; a reload changes the parameters in place.

#include "Runtime/Graphics/SpeedTreeWind.h"
#include "Runtime/ObjectModel/NamedObject.h"

class SpeedTreeWindAsset : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(SpeedTreeWindAsset, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit SpeedTreeWindAsset(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void OnAfterLoad(AwakeMode awakeMode) override;
    void CleanupBeforeDestroy() override;

    SpeedTreeWind m_Wind;

protected:
    ~SpeedTreeWindAsset() override = default;
};
