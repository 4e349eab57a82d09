/*
 * Both rotation hooks have empty bodies, so calling them changes nothing.
 */
#include "Classes/UI/Keyboard.h"

void KeyboardDelegate::StartReorientation()
{
}

void KeyboardDelegate::FinishReorientation()
{
}
