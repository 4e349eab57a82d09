#pragma once
// The engine operation behind a script's request for a bundle: the bundle it
// made (its instance ID, 0 while there is none) and whether the bundle's
// compatibility is checked when it loads. Nothing in the player starts one
// yet.
//
// Header-only, like the operation it extends.

#include <cstdint>

#include "Runtime/GameCode/AsyncOperation.h"

class AssetBundleCreateOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_AssetBundle != 0; }
    float GetProgress() override { return IsDone() ? 1.0f : 0.0f; }

    int32_t m_AssetBundle = 0;
    uint8_t m_EnableCompatibilityChecks = 1;
};
