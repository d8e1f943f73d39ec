// A time zone as DateTime's local/UTC conversions see it: the offset at a UTC instant, and the offset
// for a local wall time. Fixed zones and named (ICU, with daylight saving) zones; the current local
// zone is chosen in runtime/Clock.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Exception.h"
#include "runtime/TimeSpan.h"

namespace System {

RT_DECLARE_EXCEPTION(TimeZoneNotFoundException, Exception, "System.TimeZoneNotFoundException");

class TimeZone {
public:
    virtual ~TimeZone() = default;

    // "UTC", "UTC+03:00", or the zone's name such as "Europe/Berlin".
    virtual std::string Id() const = 0;
    // Local time minus UTC at the given UTC instant (ticks since 0001-01-01).
    virtual TimeSpan OffsetAtUtc(int64_t utcTicks) const = 0;
    // The offset that turns the given local wall time into UTC. A time in a gap (skipped by a clock
    // change) and one in an overlap (repeated) take the zone's standard offset, as the platform does;
    // daylightInOverlap picks the overlap's daylight-saving (first) occurrence instead.
    virtual TimeSpan OffsetAtLocal(int64_t localTicks, bool daylightInOverlap) const = 0;

    static std::shared_ptr<const TimeZone> Utc();
    // A zone without daylight saving, e.g. Fixed(TimeSpan(3, 0, 0)) for UTC+3.
    // ArgumentOutOfRangeException beyond +/-14 hours or for an offset that is not whole minutes.
    static std::shared_ptr<const TimeZone> Fixed(TimeSpan offset);
    // A zone from the time zone database by its name ("Europe/Berlin").
    // TimeZoneNotFoundException for a name the database does not know.
    static std::shared_ptr<const TimeZone> FindById(std::string_view id);
    // The machine's zone (the TZ variable, else the system setting); UTC when it cannot be told.
    static std::shared_ptr<const TimeZone> System();
};

}  // namespace System
