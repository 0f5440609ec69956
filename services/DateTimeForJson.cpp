/*
 * Converts between separate calendar fields and a std::chrono local time with whole seconds.
 * DateTime() validates the fields before combining them, and SetDateTime() splits a time back into
 * them.
 */
#include "services/DateTimeForJson.h"

#include <stdexcept>
#include <string>

namespace {

// Both ends are allowed values.
void CheckRange(const char* field, int32_t value, int32_t low, int32_t high) {
  if (value < low || value > high) {
    throw std::out_of_range("DateTimeForJson." + std::string(field) + " is " + std::to_string(value) +
                            ", outside " + std::to_string(low) + " ... " + std::to_string(high));
  }
}

}  // namespace

DateTimeForJson::DateTimeValue DateTimeForJson::DateTime() const {
  using namespace std::chrono;
  CheckRange("year", year, 1, 9999);
  CheckRange("month", month, 1, 12);
  // May hold an invalid day at this point; it is converted only after the day check. A day below 1
  // becomes 0 so that a negative one doesn't wrap.
  const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day < 1 ? 0 : day))};
  // Needs a valid year and month, hence their checks come first. February gives 29 for 2024 and 28
  // for 2023.
  const unsigned lastDay = static_cast<unsigned>(year_month_day_last{
      std::chrono::year(year), month_day_last{std::chrono::month(static_cast<unsigned>(
                                   month))}}.day());
  CheckRange("day", day, 1, static_cast<int32_t>(lastDay));
  CheckRange("hour", hour, 0, 23);
  CheckRange("minute", minute, 0, 59);
  CheckRange("second", second, 0, 59);
  return local_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

void DateTimeForJson::SetDateTime(DateTimeValue dateTime) {
  using namespace std::chrono;
  // Rounds down, also before 1970: one hour before the epoch gives the previous day and 23:00, not
  // a negative time.
  const local_days days = floor<std::chrono::days>(dateTime);
  const year_month_day date{days};
  const hh_mm_ss<seconds> time{dateTime - days};
  year = static_cast<int32_t>(date.year());
  month = static_cast<int32_t>(static_cast<unsigned>(date.month()));
  day = static_cast<int32_t>(static_cast<unsigned>(date.day()));
  hour = static_cast<int32_t>(time.hours().count());
  minute = static_cast<int32_t>(time.minutes().count());
  second = static_cast<int32_t>(time.seconds().count());
}
