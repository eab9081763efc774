#pragma once
// The unit by which a chart window steps its moment. It sits with the chart contracts because chart
// files save it; the chart window (which owns the namespace) only uses it.
// A display choice saved with a chart: the values are part of the chart file format.
#include "Library/EnumTable.h"

#include <cstdint>

namespace Lumo::Controls::Charts {

enum class TimeStepUnit : std::int32_t {
    Seconds = 0,
    Minutes = 1,
    Hours = 2,
    Days = 3,
    Weeks = 4,
    Months = 5,
    Years = 6,
};

LUMO_ENUM_TABLE(TimeStepUnit,
    {TimeStepUnit::Seconds, "Seconds", ""},
    {TimeStepUnit::Minutes, "Minutes", ""},
    {TimeStepUnit::Hours, "Hours", ""},
    {TimeStepUnit::Days, "Days", ""},
    {TimeStepUnit::Weeks, "Weeks", ""},
    {TimeStepUnit::Months, "Months", ""},
    {TimeStepUnit::Years, "Years", ""})
LUMO_ENUM_JSON_AS_NUMBER(TimeStepUnit)

} // namespace Lumo::Controls::Charts
