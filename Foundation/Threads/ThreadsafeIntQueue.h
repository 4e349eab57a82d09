#pragma once
// A queue of 32-bit values that one thread fills while another empties it.

#include <deque>

#include "Foundation/Threads/Mutex.h"

class ThreadsafeIntQueue
{
public:
    void Push(int value)
    {
        Mutex::AutoLock lock(m_Lock);
        m_Values.push_back(value);
    }
    // False when empty.
    bool TryPop(int& value)
    {
        Mutex::AutoLock lock(m_Lock);
        if (m_Values.empty())
            return false;
        value = m_Values.front();
        m_Values.pop_front();
        return true;
    }
    bool IsEmpty()
    {
        Mutex::AutoLock lock(m_Lock);
        return m_Values.empty();
    }

private:
    Mutex m_Lock;
    std::deque<int> m_Values;
};
