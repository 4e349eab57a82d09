/*
 * Appends each conversion report to one function-local list that the read and clear functions
 * share, so a reference returned earlier shows later changes.
 */
#include "GameKits/ConversionTracking/ConversionTracking.h"

namespace
{
std::vector<ConversionReport>& Reports()
{
    static std::vector<ConversionReport> s_Reports;
    return s_Reports;
}
}  // namespace

void ReportConversion(const char* conversionID, const char* value, bool repeatable)
{
    ConversionReport report;
    // Building a std::string from null is undefined, so a null ID becomes empty.
    report.conversionID = conversionID != nullptr ? conversionID : "";
    if (value != nullptr)
        report.value = value;
    report.repeatable = repeatable;
    Reports().push_back(std::move(report));
}

const std::vector<ConversionReport>& RecordedConversions()
{
    return Reports();
}

void ClearRecordedConversions()
{
    Reports().clear();
}
