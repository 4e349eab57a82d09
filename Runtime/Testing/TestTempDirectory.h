#pragma once
// A fresh, empty folder for the running test under $TAVIX_TEST_TMP (or the
// system's temporary folder), named after the test and removed with everything
// in it when the object goes away.

#include <string>

class TestTempDirectory
{
public:
    TestTempDirectory();
    ~TestTempDirectory();
    TestTempDirectory(const TestTempDirectory&) = delete;
    TestTempDirectory& operator=(const TestTempDirectory&) = delete;

    // The folder, without a trailing '/'.
    const std::string& Path() const { return m_Path; }
    // The folder joined with a relative name.
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};
