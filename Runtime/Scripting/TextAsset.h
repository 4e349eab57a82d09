#pragma once
// TextAsset (class 49): one block of text or raw bytes shipped with the game,
// read by scripts as text or bytes. Also the base of the assets whose source is
// text (scripts, shaders, shader programs), which share its fields, stored form
// and text operations.

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/ObjectModel/NamedObject.h"

class TextAsset : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(TextAsset, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit TextAsset(MemLabelIdentifier label, ObjectCreationMode mode);

    // Replaces the content (any bytes, zeros included); the flag is not used.
    virtual bool SetScriptData(const EngineString& text, bool binary);
    virtual bool SetScript(const EngineString& text) { return SetScriptData(text, false); }
    // The name under which messages and lookups report the text; empty for a
    // plain text asset.
    virtual const EngineString& GetScriptName() const;

    // Replaces the content without the virtual operations.
    void AssignScript(const EngineString& text) { m_Script = text; }
    const EngineString& GetScript() const { return m_Script; }
    const EngineString& GetPathName() const { return m_PathName; }
    void SetPathName(const EngineString& pathName) { m_PathName = pathName; }

protected:
    ~TextAsset() override = default;

    EngineString m_Script;
    EngineString m_PathName;
};
