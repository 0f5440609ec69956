// A calendar date and time as six integer fields, for JSON records (no fractions
// of a second, no time zone).
#pragma once

#include <chrono>
#include <cstdint>

#include "engine/reflect/SerializedFields.h"

class DateTimeForJson {
 public:
  // A date and time without a time zone, to the second.
  using DateTimeValue = std::chrono::local_seconds;

  int32_t year = 1;
  int32_t month = 1;
  int32_t day = 1;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;

  DateTimeForJson() = default;
  explicit DateTimeForJson(DateTimeValue dateTime) { SetDateTime(dateTime); }

  // The six fields as a date and time. Throws std::out_of_range naming the field when
  // they do not form a real date and time (month 13, 30 February, hour 24 ...).
  DateTimeValue DateTime() const;
  // Copies the six components out of `dateTime` (fractions of a second are dropped).
  void SetDateTime(DateTimeValue dateTime);

  SCINDRA_FIELDS(DateTimeForJson, year, month, day, hour, minute, second)
};
