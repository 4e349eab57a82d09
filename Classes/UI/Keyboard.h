#pragma once
// The on-screen keyboard's front end. Main thread only.

class KeyboardDelegate
{
public:
    // Around an interface rotation: an active keyboard's views leave and come
    // back.
    static void StartReorientation();
    static void FinishReorientation();
};
