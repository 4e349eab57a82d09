#pragma once
// Every test runs with the log captured: a test fails when the engine reports an
// error or a warning that the test did not declare beforehand. Declarations
// name the message text exactly; each declaration accepts one report.

#include <string>
#include <vector>

#include "Foundation/Utilities/Logging.h"

namespace TestLog
{
struct Report
{
    std::string message;
    LogType type;
};

void ExpectError(const std::string& message);  // an error, assert or exception
void ExpectWarning(const std::string& message);

// Every report of the running test so far (logs included), in order.
std::vector<Report> Reports();

// Puts the capture back after a test installed a script log callback of its own.
void Reinstall();
}  // namespace TestLog
