/*
 * Supplies time zones behind one interface that maps ticks, in UTC or local time, to an offset.
 * FixedTimeZone answers with a constant, while IcuTimeZone asks ICU's transition data after
 * ToUDate has converted ticks to ICU's time scale. Zones made by ICU pass through Adopt, which
 * rejects unusable ones and takes ownership; FindById turns such a rejection into an exception,
 * whereas System falls back to UTC. Callers share immutable zones through shared_ptr<const
 * TimeZone>.
 */
#include "runtime/TimeZone.h"

#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "runtime/DateTime.h"

namespace System {
namespace {

constexpr int64_t kMaxOffsetTicks = 14 * TimeSpan::TicksPerHour;

// "+03:00" style suffix for fixed zone names.
std::string OffsetName(TimeSpan offset) {
    if (offset.Ticks() == 0) return "UTC";
    // An offset of -5:30 gives -330 minutes. The sign is split off first, then 330 yields the
    // digits 0, 5, 3 and 0, so the name is "UTC-05:30".
    int64_t minutes = offset.Ticks() / TimeSpan::TicksPerMinute;
    char sign = minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    std::string name = "UTC";
    name += sign;
    name += static_cast<char>('0' + minutes / 600);
    name += static_cast<char>('0' + minutes / 60 % 10);
    name += ':';
    name += static_cast<char>('0' + minutes % 60 / 10);
    // Taking minutes % 10 without % 60 first works because 60 is a multiple of 10.
    name += static_cast<char>('0' + minutes % 10);
    return name;
}

// Ignores the instant it is asked about, since the offset never changes, and builds the name once.
class FixedTimeZone final : public TimeZone {
public:
    explicit FixedTimeZone(TimeSpan offset) : _offset(offset), _id(OffsetName(offset)) {}
    std::string Id() const override { return _id; }
    TimeSpan OffsetAtUtc(int64_t) const override { return _offset; }
    TimeSpan OffsetAtLocal(int64_t, bool) const override { return _offset; }

private:
    TimeSpan _offset;
    std::string _id;
};

// ICU works in milliseconds since 1970 as a double.
UDate ToUDate(int64_t ticks) {
    int64_t sinceEpoch = ticks - DateTime::UnixEpochTicks;
    int64_t milliseconds = sinceEpoch / TimeSpan::TicksPerMillisecond;
    // Division truncates towards zero, so one tick before 1970 would become millisecond 0 instead
    // of -1. Without this step, a time just before a transition could be given the offset that
    // applies after it.
    if (sinceEpoch % TimeSpan::TicksPerMillisecond < 0) --milliseconds;  // round towards the past
    return static_cast<UDate>(milliseconds);
}

class IcuTimeZone final : public TimeZone {
public:
    IcuTimeZone(std::unique_ptr<icu::BasicTimeZone> zone, std::string id)
        : _zone(std::move(zone)), _id(std::move(id)) {}

    std::string Id() const override { return _id; }

    TimeSpan OffsetAtUtc(int64_t utcTicks) const override {
        int32_t rawOffset = 0, dstOffset = 0;
        // ICU reports errors through this status and expects it to hold success on entry. A failed
        // lookup gives a zero offset rather than an exception.
        UErrorCode status = U_ZERO_ERROR;
        // The false argument says that the date is in UTC, not local time.
        _zone->getOffset(ToUDate(utcTicks), false, rawOffset, dstOffset, status);
        if (U_FAILURE(status)) return TimeSpan::Zero;
        // ICU returns the standard offset and the daylight saving in milliseconds, and the real
        // offset is their sum: -18,000,000 + 3,600,000 is -14,400,000, or -4 hours.
        return TimeSpan((int64_t{rawOffset} + dstOffset) * TimeSpan::TicksPerMillisecond);
    }

    // When New York leaves daylight time, 01:30 occurs twice: daylightInOverlap selects -4 hours,
    // otherwise the result is -5. In spring 02:30 is skipped, and the flag makes no difference:
    // the result is -5.
    TimeSpan OffsetAtLocal(int64_t localTicks, bool daylightInOverlap) const override {
        int32_t rawOffset = 0, dstOffset = 0;
        UErrorCode status = U_ZERO_ERROR;
        // Standard time in a gap; in an overlap standard (the later occurrence) unless the daylight one
        // is asked for. FORMER/LATTER only decide transitions where both sides are standard or both
        // daylight time.
        _zone->getOffsetFromLocal(
            ToUDate(localTicks), UCAL_TZ_LOCAL_STANDARD_FORMER,
            daylightInOverlap ? UCAL_TZ_LOCAL_DAYLIGHT_FORMER : UCAL_TZ_LOCAL_STANDARD_LATTER, rawOffset,
            dstOffset, status);
        if (U_FAILURE(status)) return TimeSpan::Zero;
        return TimeSpan((int64_t{rawOffset} + dstOffset) * TimeSpan::TicksPerMillisecond);
    }

private:
    std::unique_ptr<icu::BasicTimeZone> _zone;
    std::string _id;
};

std::string IdOf(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    std::string text;
    id.toUTF8String(text);
    return text;
}

// For a name it does not know, ICU hands back a special "unknown" zone instead of null, so the
// check has to compare IDs.
bool IsUnknown(const icu::TimeZone& zone) {
    icu::UnicodeString id, unknown;
    zone.getID(id);
    icu::TimeZone::getUnknown().getID(unknown);
    return id == unknown;
}

// Takes ownership of an ICU zone; null when it is unknown or not a zone with transition data.
std::shared_ptr<const TimeZone> Adopt(icu::TimeZone* created) {
    // Owned from the start, so the early returns below free the zone.
    std::unique_ptr<icu::TimeZone> zone(created);
    if (!zone || IsUnknown(*zone)) return nullptr;
    // The lookup from local time used by IcuTimeZone is declared on BasicTimeZone, not on the ICU
    // base class.
    auto* basic = dynamic_cast<icu::BasicTimeZone*>(zone.get());
    if (!basic) return nullptr;
    // Both pointers refer to the same object, so the first owner must let go before the second
    // takes over, or the zone would be deleted twice.
    zone.release();
    std::unique_ptr<icu::BasicTimeZone> owned(basic);
    // Read before the next statement moves the zone away.
    std::string id = IdOf(*owned);
    return std::make_shared<IcuTimeZone>(std::move(owned), std::move(id));
}

}  // namespace

std::shared_ptr<const TimeZone> TimeZone::Utc() {
    static const std::shared_ptr<const TimeZone> utc = std::make_shared<FixedTimeZone>(TimeSpan::Zero);
    return utc;
}

std::shared_ptr<const TimeZone> TimeZone::Fixed(TimeSpan offset) {
    // Exactly 14 hours is accepted in either direction; 14:01 throws.
    if (offset.Ticks() > kMaxOffsetTicks || offset.Ticks() < -kMaxOffsetTicks)
        throw ArgumentOutOfRangeException("offset",
                                          "The time zone offset must be within plus or minus 14 hours.");
    // OffsetName writes nothing finer than minutes, so an offset with seconds would get a
    // misleading name.
    if (offset.Ticks() % TimeSpan::TicksPerMinute != 0)
        throw ArgumentOutOfRangeException("offset", "The time zone offset must be whole minutes.");
    return std::make_shared<FixedTimeZone>(offset);
}

std::shared_ptr<const TimeZone> TimeZone::FindById(std::string_view id) {
    std::shared_ptr<const TimeZone> zone;
    // Database names are short; a longer text cannot name a zone.
    if (!id.empty() && id.size() <= 256) {
        // The length is passed along because a string_view need not end in a null character. The
        // size limit above also keeps the cast to int32_t in range.
        icu::UnicodeString name =
            icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())));
        zone = Adopt(icu::TimeZone::createTimeZone(name));
    }
    // An empty name, an overlong one and one that Adopt rejects all arrive here with zone still
    // null.
    if (!zone)
        throw TimeZoneNotFoundException("The time zone ID '" + std::string(id) +
                                        "' was not found on the local computer.");
    return zone;
}

std::shared_ptr<const TimeZone> TimeZone::System() {
    // The host zone is detected once, on first use, so a later change of the machine's setting is
    // not seen by this process.
    static const std::shared_ptr<const TimeZone> machine = [] {
        std::shared_ptr<const TimeZone> zone = Adopt(icu::TimeZone::detectHostTimeZone());
        return zone ? zone : Utc();
    }();
    return machine;
}

}  // namespace System
