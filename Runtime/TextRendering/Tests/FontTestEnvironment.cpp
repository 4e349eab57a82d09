// The font tests' process: every class registered and initialised (the font
// engine starts with the Font class), over a recording device, with
// fontconfig reading the configuration of the test's own font folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"

namespace
{
const char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu/";
std::string s_FontDirectory;

// Creates the folder that stands in for the system's installed fonts and points fontconfig at it,
// so the results do not depend on the fonts of the machine.
void MakeFontFolder()
{
    const char* tmp = std::getenv("TAVIX_TEST_TMP");
    namespace fs = std::filesystem;
    // The process id keeps test processes that run side by side out of each other's folders.
    const fs::path folder = fs::path(tmp != nullptr ? tmp : fs::temp_directory_path().string()) /
                            ("fonts-" + std::to_string(getpid()));
    // A process id can come round again, so leftovers of an earlier run are removed first;
    // copy_file would fail on a file that already exists.
    fs::remove_all(folder);
    fs::create_directories(folder / "cache");
    for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
        fs::copy_file(std::string(kDejaVuFolder) + name, folder / name);
    std::ofstream(folder / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        << "  <dir>" << folder.string() << "</dir>\n"
        << "  <cachedir>" << (folder / "cache").string() << "</cachedir>\n</fontconfig>\n";
    // Fontconfig reads this variable when it loads its configuration, so it has to be set before
    // the classes and their font engine start.
    setenv("FONTCONFIG_FILE", (folder / "fonts.conf").c_str(), 1);
    s_FontDirectory = folder.string();
}

class FontTestEnvironment : public ::testing::Environment
{
    void SetUp() override
    {
        // The folder comes first, then the classes, then the device. TearDown detaches the device
        // before deleting it and removes the folder last.
        MakeFontFolder();
        InitializeClassesForTests();
        m_Device = TAVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
        SetGfxDevice(m_Device);
    }

    void TearDown() override
    {
        SetGfxDevice(nullptr);
        TAVIX_DELETE(m_Device, kMemGfxDevice);
        CleanupClassesForTests();
        std::filesystem::remove_all(s_FontDirectory);
    }

    RecordingGfxDevice* m_Device = nullptr;
};

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of the object and deletes it.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new FontTestEnvironment);
}  // namespace

const std::string& TestFontDirectory()
{
    return s_FontDirectory;
}

std::vector<char> DejaVuFontBytes(const char* fileName)
{
    std::ifstream file(std::string(kDejaVuFolder) + fileName, std::ios::binary);
    // Seeking to the end gives the file size, so the buffer can be filled by a single read from
    // the start.
    file.seekg(0, std::ios::end);
    std::vector<char> bytes(size_t(file.tellg()));
    file.seekg(0);
    file.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

TextRenderingPrivate::Font& NewDejaVuSansFont(std::vector<Object*>& owned, int fontSize,
                                              AwakeMode mode)
{
    using TextRenderingPrivate::Font;
    Texture2D* texture = NewObjectOfClass<Texture2D>();
    texture->Reset();
    owned.push_back(texture);
    Font* font = NewObjectOfClass<Font>();
    font->Reset();
    owned.push_back(font);
    font->m_ConvertCase = Font::kDynamicFont;
    const std::vector<char> sans = DejaVuFontBytes("DejaVuSans.ttf");
    font->m_FontData.assign(sans.begin(), sans.end());
    font->m_FontNames = {"DejaVu Sans"};
    font->m_FontSize = fontSize;
    font->m_Texture = texture;
    // Loading comes last, when the data, names, size and texture are in place.
    font->OnAfterLoad(mode);
    return *font;
}
