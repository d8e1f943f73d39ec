/*
 * Answers time and zone queries from two process-wide atomic slots, one for the source and one for
 * the zone. A read loads its slot and falls back to the system's when it is null; a setter swaps
 * the slot and hands back the old content. ManualClock keeps both its readings in ticks, and the
 * scoped classes install a replacement and put the previous one back. Scoped objects of one kind
 * must therefore end in reverse order of creation, or an older replacement comes back.
 */
#include "runtime/Clock.h"

#include <chrono>

#include "runtime/Exception.h"

namespace System {
namespace {

class SystemTimeSource final : public TimeSource {
public:
    int64_t UtcNowTicks() const override {
        auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count();
        // A tick is 100 nanoseconds: one second, 1,000,000,000 ns, adds 10,000,000 ticks to the
        // epoch's. The remainder below a tick is dropped.
        return DateTime::UnixEpochTicks + nanoseconds / 100;
    }
    int64_t TickCount64() const override {
        // CLOCK_MONOTONIC on Linux counts from boot, as the platform's tick count does.
        auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count();
    }
};

const std::shared_ptr<const TimeSource>& SystemSource() {
    // One shared object, built on first use, so repeated calls to Source return the same pointer
    // while the slot is null.
    static const std::shared_ptr<const TimeSource> source = std::make_shared<SystemTimeSource>();
    return source;
}

// A null slot means the system's; resolving it at each read keeps SetX(nullptr) cheap and lets the
// machine's zone be looked up only when first needed.
std::atomic<std::shared_ptr<const TimeSource>>& SourceSlot() {
    // A function-local static is ready even when another file's static initializer reads the clock
    // first.
    static std::atomic<std::shared_ptr<const TimeSource>> slot;
    return slot;
}

std::atomic<std::shared_ptr<const TimeZone>>& ZoneSlot() {
    static std::atomic<std::shared_ptr<const TimeZone>> slot;
    return slot;
}

int64_t ToUtcTicks(DateTime now) {
    return now.Kind() == DateTimeKind::Local ? now.ToUniversalTime().Ticks() : now.Ticks();
}

int64_t CounterTicks(int64_t milliseconds) {
    int64_t ticks;
    // The counter is kept in ticks, so 500 ms is stored as 5,000,000. A product beyond 64 bits
    // throws instead of wrapping.
    if (__builtin_mul_overflow(milliseconds, TimeSpan::TicksPerMillisecond, &ticks))
        throw ArgumentOutOfRangeException("milliseconds");
    return ticks;
}

}  // namespace

int64_t Clock::UtcNowTicks() { return Source()->UtcNowTicks(); }

int64_t Clock::TickCount64() { return Source()->TickCount64(); }

// The unsigned cast keeps the low 32 bits, so 2147483648 comes out as -2147483648.
int32_t Clock::TickCount() { return static_cast<int32_t>(static_cast<uint32_t>(TickCount64())); }

std::shared_ptr<const TimeZone> Clock::LocalZone() {
    // Loaded once into a local, so a swap on another thread cannot turn it null between the test
    // and the return.
    std::shared_ptr<const TimeZone> zone = ZoneSlot().load();
    return zone ? zone : TimeZone::System();
}

std::shared_ptr<const TimeSource> Clock::Source() {
    std::shared_ptr<const TimeSource> source = SourceSlot().load();
    return source ? source : SystemSource();
}

std::shared_ptr<const TimeSource> Clock::SetSource(std::shared_ptr<const TimeSource> source) {
    // Returns the raw slot, which is null when the system's source was in force; handing that null
    // back later restores the default.
    return SourceSlot().exchange(std::move(source));
}

std::shared_ptr<const TimeZone> Clock::SetLocalZone(std::shared_ptr<const TimeZone> zone) {
    return ZoneSlot().exchange(std::move(zone));
}

ManualClock::ManualClock(DateTime now, int64_t tickCount)
    : _utcTicks(ToUtcTicks(now)), _counterTicks(CounterTicks(tickCount)) {}

void ManualClock::SetNow(DateTime now) { _utcTicks.store(ToUtcTicks(now), std::memory_order_relaxed); }

void ManualClock::SetTickCount(int64_t milliseconds) {
    _counterTicks.store(CounterTicks(milliseconds), std::memory_order_relaxed);
}

void ManualClock::Advance(TimeSpan elapsed) {
    int64_t now = _utcTicks.load(std::memory_order_relaxed);
    int64_t next;
    // Both tests come before either store, so a failure moves neither reading. The overflow test
    // has to be first, since a wrapped sum could fall back inside the valid range.
    if (__builtin_add_overflow(now, elapsed.Ticks(), &next) || next < DateTime::MinTicks ||
        next > DateTime::MaxTicks)
        throw ArgumentOutOfRangeException(
            "elapsed", "The added or subtracted value results in an un-representable DateTime.");
    _utcTicks.store(next, std::memory_order_relaxed);
    _counterTicks.fetch_add(elapsed.Ticks(), std::memory_order_relaxed);
}

// _clock must be declared before _previous, because the second initializer installs the clock that
// the first one made.
ScopedClock::ScopedClock(DateTime now, int64_t tickCount)
    : _clock(std::make_shared<ManualClock>(now, tickCount)), _previous(Clock::SetSource(_clock)) {}

ScopedClock::~ScopedClock() { Clock::SetSource(std::move(_previous)); }

ScopedTimeZone::ScopedTimeZone(std::shared_ptr<const TimeZone> zone)
    : _previous(Clock::SetLocalZone(std::move(zone))) {}

ScopedTimeZone::ScopedTimeZone(TimeSpan fixedOffset) : ScopedTimeZone(TimeZone::Fixed(fixedOffset)) {}

// The lookup runs before the delegated constructor swaps the slot, so an unknown name throws with
// the current zone still in place.
ScopedTimeZone::ScopedTimeZone(std::string_view zoneId) : ScopedTimeZone(TimeZone::FindById(zoneId)) {}

ScopedTimeZone::~ScopedTimeZone() { Clock::SetLocalZone(std::move(_previous)); }

}  // namespace System
