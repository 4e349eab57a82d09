#pragma once
// The advertising conversion-tracking kit stand-in: it takes conversion
// reports and only records them; nothing leaves the machine.

#include <optional>
#include <string>
#include <vector>

struct ConversionReport
{
    std::string conversionID;
    std::optional<std::string> value;  // none: no value
    bool repeatable = false;
};

// Main thread. A null value is none.
void ReportConversion(const char* conversionID, const char* value, bool repeatable);
// Every report since the start (or the last clear), in order.
const std::vector<ConversionReport>& RecordedConversions();
void ClearRecordedConversions();
