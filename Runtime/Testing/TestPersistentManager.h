#pragma once
// The persistent manager and the read service it reads through, for one test:
// made by the constructor; at the end every object loaded from a file is
// destroyed, then both.

class TestPersistentManager
{
public:
    TestPersistentManager();
    ~TestPersistentManager();
    TestPersistentManager(const TestPersistentManager&) = delete;
    TestPersistentManager& operator=(const TestPersistentManager&) = delete;
};
