#pragma once
// CGProgram (class 109): a text asset of shader program text. The player only
// loads, keeps and destroys it.

#include "Runtime/Scripting/TextAsset.h"

class CGProgram : public TextAsset
{
    TAVIX_DECLARE_OBJECT_CLASS(CGProgram, TextAsset)
public:
    explicit CGProgram(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

    const EngineString& GetScriptName() const override { return m_PathName; }
    const EngineString& GetProgramName() const { return m_ProgramName; }

protected:
    ~CGProgram() override = default;

private:
    // Nothing in the player sets them.
    EngineString m_ProgramName;
    EngineString m_PathName;
};
