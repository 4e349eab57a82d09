#pragma once
// CallTable<Entries>: the calls that a library makes into a library above it,
// which it may not name. The lower library declares the entries (a struct of
// function pointers) and one table of them; the library above installs the
// table once, from its static constructor, naming itself. Every installed
// table is listed (CallTableList()), so a test can print who fills what.
//
// Failures stop the program with the names in the message: a call to a
// required entry that nobody filled, and a second installer of one table.
// Installs happen while static constructors run or before the first frame;
// reads never change a table, so they need no lock.
//
//     struct PickerCalls { void (*show)(); bool (*isShowing)(); };
//     constinit CallTable<PickerCalls> g_PickerCalls{"PickerCalls"};
//     g_PickerCalls.Install("TavixFrontEnd", {&Show, &IsShowing});
//     TAVIX_REQUIRED_CALL(g_PickerCalls, show)();
//     if (auto call = g_PickerCalls->isShowing) ...   // an optional entry
//
// A table whose installer fills every entry is declared so
// (CallTableEntries::kAllRequired): Install then fails on an empty entry, and
// callers that use many of its entries take them all at once with Filled().

#include <cstring>
#include <type_traits>

// One table's entry in the list of installed tables.
struct CallTableInfo
{
    const char* name;
    const char* installer;  // null until installed
    const CallTableInfo* next;
};

// Whether an installer may leave entries empty (the callers skip those), or
// must fill them all.
enum class CallTableEntries
{
    kSomeOptional,
    kAllRequired,
};

// The installed tables, last installed first.
const CallTableInfo* CallTableList();

namespace call_table_detail
{
void AddInstalled(CallTableInfo& info);
// Prints the message (printf's format) to standard error and aborts.
[[noreturn, gnu::format(printf, 1, 2)]] void Fail(const char* format, ...);
}  // namespace call_table_detail

template <typename Entries>
class CallTable
{
public:
    using EntriesType = Entries;

    explicit constexpr CallTable(const char* name,
                                 CallTableEntries entries = CallTableEntries::kSomeOptional)
        : m_Info{name, nullptr, nullptr}, m_AllRequired(entries == CallTableEntries::kAllRequired)
    {
    }
    CallTable(const CallTable&) = delete;
    CallTable& operator=(const CallTable&) = delete;

    // Fills every entry. Installing again from the same installer replaces
    // the entries; another installer is a fatal error, and so is an empty
    // entry in a table whose entries are all required.
    void Install(const char* installer, const Entries& entries)
    {
        if (m_AllRequired)
            CheckEveryEntryFilled(installer, entries);
        if (m_Info.installer != nullptr && std::strcmp(m_Info.installer, installer) != 0)
            call_table_detail::Fail("%s is installed by %s; %s installs it again", m_Info.name,
                                    m_Info.installer, installer);
        if (m_Info.installer == nullptr)
        {
            m_Info.installer = installer;
            call_table_detail::AddInstalled(m_Info);
        }
        m_Entries = entries;
    }

    bool IsInstalled() const { return m_Info.installer != nullptr; }
    const char* Name() const { return m_Info.name; }
    // Null until installed.
    const char* Installer() const { return m_Info.installer; }

    // The entries as installed, each null when nobody filled it: for the
    // entries that a caller may go without.
    const Entries* operator->() const { return &m_Entries; }
    const Entries& Get() const { return m_Entries; }

    // An entry that the caller cannot go without (TAVIX_REQUIRED_CALL).
    template <typename Call>
    Call Required(Call Entries::*entry, const char* entryName) const
    {
        Call call = m_Entries.*entry;
        if (call == nullptr)
            call_table_detail::Fail("%s.%s is called, but %s", m_Info.name, entryName,
                                    m_Info.installer != nullptr ? "its installer left it empty"
                                                                : "nobody installed the table");
        return call;
    }

    // Every entry of a table whose entries are all required (the installer
    // filled each); stops the program when nobody installed the table.
    const Entries& Filled() const
    {
        if (!m_AllRequired)
            call_table_detail::Fail(
                "%s has optional entries; call each through TAVIX_REQUIRED_CALL or skip it "
                "when null",
                m_Info.name);
        if (m_Info.installer == nullptr)
            call_table_detail::Fail("%s is called, but nobody installed the table", m_Info.name);
        return m_Entries;
    }

    // Tests only: the entries, to change one or all in place (the installer
    // stays); std::exchange keeps the installed ones for the test to put back.
    Entries& EntriesForTests() { return m_Entries; }

private:
    // The entries are function pointers alone, so the table reads as an array
    // of them.
    void CheckEveryEntryFilled(const char* installer, const Entries& entries) const
    {
        using AnyCall = void (*)();
        static_assert(std::is_trivially_copyable_v<Entries> &&
                          sizeof(Entries) % sizeof(AnyCall) == 0,
                      "a table of required entries holds function pointers alone");
        AnyCall calls[sizeof(Entries) / sizeof(AnyCall)];
        std::memcpy(calls, &entries, sizeof calls);
        for (unsigned i = 0; i < sizeof(Entries) / sizeof(AnyCall); ++i)
            if (calls[i] == nullptr)
                call_table_detail::Fail(
                    "%s is installed by %s with entry %u (counting from 0) empty", m_Info.name,
                    installer, i);
    }

    CallTableInfo m_Info;
    bool m_AllRequired;
    Entries m_Entries{};
};

// The entry of a table that the caller cannot go without; stops the program
// naming the table and the entry when it is empty.
#define TAVIX_REQUIRED_CALL(table, entry)                                                          \
    (table).Required(&std::remove_cvref_t<decltype(table)>::EntriesType::entry, #entry)
