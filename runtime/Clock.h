// The process-wide clock that DateTime reads: the UTC time now, the local zone and the millisecond tick
// counter. The system's clock and the machine's zone by default; tests replace them with ScopedClock
// (a manual clock) and ScopedTimeZone, which restore the previous ones when they go.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

#include "runtime/DateTime.h"
#include "runtime/TimeSpan.h"
#include "runtime/TimeZone.h"

namespace System {

// Where "now" comes from. Implementations must be safe to read from any thread.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    // UTC ticks since 0001-01-01.
    virtual int64_t UtcNowTicks() const = 0;
    // Milliseconds on a monotonic counter (since the system started, for the system source).
    virtual int64_t TickCount64() const = 0;
};

class Clock {
public:
    static int64_t UtcNowTicks();
    static int64_t TickCount64();
    // The platform's 32-bit tick count: milliseconds that wrap from 2^31-1 to -2^31.
    static int32_t TickCount();
    static std::shared_ptr<const TimeZone> LocalZone();
    static std::shared_ptr<const TimeSource> Source();

    // Replace the source or the zone; null restores the system's. Each returns the one it replaced.
    // Prefer ScopedClock and ScopedTimeZone, which restore on every exit.
    static std::shared_ptr<const TimeSource> SetSource(std::shared_ptr<const TimeSource> source);
    static std::shared_ptr<const TimeZone> SetLocalZone(std::shared_ptr<const TimeZone> zone);
};

// A clock that moves only when told: a fixed UTC time and a tick counter, both advanced by Advance.
class ManualClock final : public TimeSource {
public:
    // A UTC or unspecified now is taken as UTC; a local one is converted with the zone current at the
    // call.
    explicit ManualClock(DateTime now = DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc),
                         int64_t tickCount = 0);

    int64_t UtcNowTicks() const override { return _utcTicks.load(std::memory_order_relaxed); }
    int64_t TickCount64() const override {
        return _counterTicks.load(std::memory_order_relaxed) / TimeSpan::TicksPerMillisecond;
    }

    void SetNow(DateTime now);
    void SetTickCount(int64_t milliseconds);
    // Moves the time and the tick counter together; ArgumentOutOfRangeException if the time would
    // leave the DateTime range (nothing moves then).
    void Advance(TimeSpan elapsed);

private:
    std::atomic<int64_t> _utcTicks;
    // In ticks, so that advancing by less than a millisecond at a time still adds up.
    std::atomic<int64_t> _counterTicks;
};

// Installs a manual clock for the lifetime of the object and restores the previous source after.
class ScopedClock {
public:
    explicit ScopedClock(DateTime now = DateTime(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc),
                         int64_t tickCount = 0);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

    void SetNow(DateTime now) { _clock->SetNow(now); }
    void SetTickCount(int64_t milliseconds) { _clock->SetTickCount(milliseconds); }
    void Advance(TimeSpan elapsed) { _clock->Advance(elapsed); }
    ManualClock& Manual() { return *_clock; }

private:
    std::shared_ptr<ManualClock> _clock;
    std::shared_ptr<const TimeSource> _previous;
};

// Installs a local zone for the lifetime of the object and restores the previous zone after.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(std::shared_ptr<const TimeZone> zone);
    // A fixed zone: ScopedTimeZone utcPlus3(TimeSpan(3, 0, 0)).
    explicit ScopedTimeZone(TimeSpan fixedOffset);
    // A named zone: ScopedTimeZone berlin("Europe/Berlin"). TimeZoneNotFoundException if unknown.
    explicit ScopedTimeZone(std::string_view zoneId);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::shared_ptr<const TimeZone> _previous;
};

}  // namespace System
