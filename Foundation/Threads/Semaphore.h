#pragma once
// A counting semaphore that starts at 0. Signal releases one waiter (or lets the
// next wait pass); Reset drops every pending signal.

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal();
    void Signal();
    void Reset();

private:
    sem_t m_Semaphore;
};
