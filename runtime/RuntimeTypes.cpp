// Registrations of the runtime's own value types, so the type information, the JSON codec and text
// conversion know them by their platform names.
#include "runtime/DateTime.h"
#include "runtime/DateTimeKind.h"
#include "runtime/DayOfWeek.h"
#include "runtime/Enum.h"
#include "runtime/Guid.h"
#include "runtime/TimeSpan.h"
#include "runtime/TypeBuilder.h"

namespace System {

RT_DEFINE_TYPE(DateTime, "System.DateTime", "mscorlib") {}
RT_DEFINE_TYPE(TimeSpan, "System.TimeSpan", "mscorlib") {}
RT_DEFINE_TYPE(Guid, "System.Guid", "mscorlib") {}

RT_DEFINE_ENUM(DateTimeKind, "System.DateTimeKind", "mscorlib") {
    RT_ENUM_MEMBER(Unspecified);
    RT_ENUM_MEMBER(Utc);
    RT_ENUM_MEMBER(Local);
}

RT_DEFINE_ENUM(DayOfWeek, "System.DayOfWeek", "mscorlib") {
    RT_ENUM_MEMBER(Sunday);
    RT_ENUM_MEMBER(Monday);
    RT_ENUM_MEMBER(Tuesday);
    RT_ENUM_MEMBER(Wednesday);
    RT_ENUM_MEMBER(Thursday);
    RT_ENUM_MEMBER(Friday);
    RT_ENUM_MEMBER(Saturday);
}

}  // namespace System
