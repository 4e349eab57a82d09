// The call tables of the lower libraries and who installs them, once the
// engine started as the player starts it (every library linked, its static
// constructors run, its classes initialised), against the README's table of
// ties: a table that nobody lists, a listed table that no installer fills, or
// a row whose header does not declare the table fails.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/CallTable/CallTable.h"
#include "Runtime/Player/Player.h"

namespace
{
struct Tie
{
    std::string installer;
    std::string header;
};

std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" `");
    const auto last = text.find_last_not_of(" `");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    std::stringstream stream(row.substr(1));
    std::string cell;
    while (std::getline(stream, cell, '|'))
        cells.push_back(Trimmed(cell));
    return cells;
}

// The rows of the README's table whose header row starts "| table |".
std::map<std::string, Tie> ReadmeTies(std::string* failure)
{
    std::ifstream file(TAVIX_README);
    if (!file)
    {
        *failure = "cannot read " TAVIX_README;
        return {};
    }
    std::map<std::string, Tie> ties;
    std::string line;
    bool inTable = false;
    while (std::getline(file, line))
    {
        if (!inTable)
        {
            inTable = line.rfind("| table |", 0) == 0;
            if (inTable)
                std::getline(file, line);  // the |---| row
            continue;
        }
        if (line.rfind("|", 0) != 0)
            break;
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() < 3 || !ties.emplace(cells[0], Tie{cells[2], cells[1]}).second)
            *failure += "README row is not one new table: " + line + "\n";
    }
    if (ties.empty())
        *failure += "README.md has no table of ties (a table whose header starts \"| table |\")\n";
    return ties;
}

std::map<std::string, std::string> InstalledTables(std::string* failure)
{
    std::map<std::string, std::string> installed;
    for (const CallTableInfo* info = CallTableList(); info != nullptr; info = info->next)
        if (!installed.emplace(info->name, info->installer).second)
            *failure += std::string("two installed tables are named ") + info->name + "\n";
    return installed;
}

// The installed tables as "table installer" lines, sorted, and what differs
// from the README.
std::string CompareWithReadme()
{
    std::string failure;
    const std::map<std::string, std::string> installed = InstalledTables(&failure);
    const std::map<std::string, Tie> ties = ReadmeTies(&failure);

    std::printf("table installer\n");
    for (const auto& [table, installer] : installed)
    {
        std::printf("%s %s\n", table.c_str(), installer.c_str());
        const auto tie = ties.find(table);
        if (tie == ties.end())
            failure += table + " (installed by " + installer + ") is not in the README\n";
        else if (tie->second.installer != installer)
            failure += table + " is installed by " + installer + ", the README says " +
                       tie->second.installer + "\n";
    }
    for (const auto& [table, tie] : ties)
    {
        if (installed.count(table) == 0)
            failure += "the README lists " + table + ", but no installer fills it\n";
        std::ifstream header(std::string(TAVIX_ROOT_DIR "/") + tie.header);
        std::stringstream text;
        text << header.rdbuf();
        if (text.str().find("CallTable<" + table + ">") == std::string::npos)
            failure += tie.header + " does not declare CallTable<" + table + ">\n";
    }
    return failure;
}

// In a process of its own: the engine's start stays out of the other tests.
TEST(CallTableMapDeathTest, EveryInstalledTableIsTheReadmesTableOfTies)
{
    EXPECT_EXIT(
        {
            InitializeEngine();
            const std::string failure = CompareWithReadme();
            std::fflush(stdout);
            std::fputs(failure.c_str(), stderr);
            std::_Exit(failure.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
}  // namespace
