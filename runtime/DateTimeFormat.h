// The invariant-culture text of dates and durations: DateTime and TimeSpan formatting with standard and
// custom formats, and the exact parser behind DateTime::ParseExact and DateTime::Parse. Callers use the
// DateTime and TimeSpan members; this is where the format language lives.
//
// DateTime custom specifiers: yyyy yy y (and longer y runs pad the year), MM M MMM MMMM, dd d ddd dddd,
// HH H hh h, mm m, ss s, f..fffffff, F..FFFFFFF (trailing zeros dropped, with the '.' before them when all
// are), tt t, z zz zzz (the local offset; zero for UTC), K ("Z", "+hh:mm" or nothing by kind), g (era),
// ':' and '/' (invariant separators), '..' and ".." literals, "\" escapes, and "%" to use a single
// specifier alone ("%d"). Any other character is copied. A one-character format is a standard one:
// d "MM/dd/yyyy", D "dddd, dd MMMM yyyy", f and F (D with "HH:mm" or "HH:mm:ss"), g "MM/dd/yyyy HH:mm",
// G "MM/dd/yyyy HH:mm:ss", m/M "MMMM dd", o/O round trip "yyyy-MM-ddTHH:mm:ss.fffffffK",
// r/R "ddd, dd MMM yyyy HH:mm:ss GMT", s "yyyy-MM-ddTHH:mm:ss", t "HH:mm", T "HH:mm:ss",
// u "yyyy-MM-dd HH:mm:ssZ", U (F of the UTC time), y/Y "yyyy MMMM".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/DateTime.h"
#include "runtime/DateTimeStyles.h"
#include "runtime/TimeSpan.h"

namespace System {

class DateTimeFormat {
public:
    // FormatException for a bad format; output is then left as it was.
    static void Append(std::string& output, DateTime value, std::string_view format);
    static void AppendTimeSpan(std::string& output, TimeSpan value, std::string_view format);

    static DateTime ParseExact(std::string_view text, std::string_view format, DateTimeStyles styles);
    static bool TryParseExact(std::string_view text, std::string_view format, DateTimeStyles styles,
                              DateTime& result);
    static DateTime Parse(std::string_view text, DateTimeStyles styles);
    static bool TryParse(std::string_view text, DateTimeStyles styles, DateTime& result);

private:
    static DateTime FromParsed(int64_t ticks, DateTimeKind kind, bool ambiguousDst);
};

}  // namespace System
