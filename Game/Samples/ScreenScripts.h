#pragma once
// The screens sample's scripts (assembly Game.Samples). DateSample: its
// button opens the native date picker on 7 March 2015 for the sample's
// DatePicker, and the chosen day is written into a text as MM-dd-yyyy and
// logged ("Date chosen 12-31-2015"). RankingSample: the user registry loaded
// with invented players before the ranking list starts, and the rows whose
// content shows logged whenever they change ("Rows shown 0 1 2").

#include "Platform/ClassLibrary/SystemDateTime.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine::UI
{
class Text;
}  // namespace TavixEngine::UI

namespace Game::Samples
{
class DateSample : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(DateSample, TavixEngine::MonoBehaviour)

    void OnEnable();
    void OnDisable();
    // The button's handler.
    void OnPickTapped();
    void OnDateChosen(System::DateTime date);

    TavixEngine::UI::Text* Label;
    TavixEngine::GameObject* Receiver;
};

class RankingSample : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(RankingSample, TavixEngine::MonoBehaviour)

    void Awake();
    void Update();

    TavixEngine::Transform* Rows;
    System::String* shown;
};
}  // namespace Game::Samples
