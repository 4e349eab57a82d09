#pragma once
// The two GUI clip shaders and the GUI texture shader (which the built-in
// resources always hold) entered under their resource names for the lifetime
// of the holder, made from the texts given.

#include <string>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/LegacyGUI/GUITexture.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Streaming/ResourceManager.h"

// A one-pass shader text without programs, for devices that draw nothing.
inline std::string PlainGUIShaderText(const char* name)
{
    return std::string("Shader \"Hidden/") + name +
           "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { } } }";
}

class BuiltinGUIClipShaders
{
public:
    BuiltinGUIClipShaders(const std::string& textureClipText, const std::string& textClipText,
                          const std::string& textureText)
    {
        m_OwnsPersistentManager = GetPersistentManagerPtr() == nullptr;
        if (m_OwnsPersistentManager)
            CreatePersistentManager();
        Make(9000, textureClipText);
        Make(9001, textClipText);
        Make(9002, textureText);
        GetBuiltinResourceManager().InitializeResources();
    }
    // The clip materials and texture and the GUI texture material go too, so
    // the next holder's shaders make their own.
    ~BuiltinGUIClipShaders()
    {
        DestroyGUIClipResources();
        DestroyGUITextureMaterial();
        GetBuiltinResourceManager().UnloadAllResources();
        Material::CleanupClass();
        if (m_OwnsPersistentManager)
            DestroyPersistentManager();
    }
    BuiltinGUIClipShaders(const BuiltinGUIClipShaders&) = delete;
    BuiltinGUIClipShaders& operator=(const BuiltinGUIClipShaders&) = delete;

private:
    void Make(int pathID, const std::string& text)
    {
        const int id =
            GetPersistentManager().PathIDToInstanceID("Library/tavix default resources", pathID);
        auto* shader = static_cast<Shader*>(
            CreateObjectFromClassID(ClassID(Shader), id, kMemShader, kCreateObjectDefault));
        shader->SetScriptData(EngineString(text.c_str()), false);
    }

    bool m_OwnsPersistentManager = false;
};
