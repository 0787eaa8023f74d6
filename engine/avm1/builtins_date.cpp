// Date. Times are milliseconds since 1970 UTC; the local fields and text are in
// the host's time zone, which also supplies the calendar clock.
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "engine/avm1/builtins.h"

namespace velmora::avm1 {

namespace {

constexpr double kMsPerDay = 86400000.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Fields {
    double year, month, day, hours, minutes, seconds, ms;
};

// Counts days from 1970-01-01 to a proleptic Gregorian date, with the month zero-based. It works
// in 400-year eras of 146097 days, with years that start in March so the leap day falls last. For
// 1970, 0, 1: m < 2, so yy is 1969, era 4, yoe 369, mp 10, doy 306 and doe 135080, giving 584388 +
// 135080 - 719468 = 0.
double DaysFromCivil(double y, double m, double d) {
    // Month overflow folds into the year first.
    y += std::floor(m / 12);
    // fmod keeps the sign, so a negative month wraps here after the floor above has taken a year
    // off. For example, m = -1 becomes year - 1, month 11.
    m = std::fmod(m, 12);
    if (m < 0) m += 12;
    double yy = m < 2 ? y - 1 : y;
    double era = std::floor(yy / 400);
    double yoe = yy - era * 400;
    double mp = std::fmod(m + 10, 12);  // months counted from March
    // Counts the day of the year from March 1. The (153 * mp + 2) / 5 term gives the running total
    // of the 31/30-day month pattern.
    double doy = std::floor((153 * mp + 2) / 5) + d - 1;
    double doe = yoe * 365 + std::floor(yoe / 4) - std::floor(yoe / 100) + doy;
    return era * 146097 + doe - 719468;
}

// A time a Date can hold: whole milliseconds within 100 million days of 1970.
double TimeClip(double t) {
    return std::isfinite(t) && std::fabs(t) <= 8.64e15 ? std::trunc(t) : kNaN;
}

// Any non-finite field makes the whole time NaN. Each field is truncated toward zero and simply
// summed, so out-of-range values carry over: hours 25 adds a day and an hour, and day 0 is the
// last day of the month before. The result is not clipped; callers apply TimeClip.
double MakeTime(const Fields& f) {
    for (double v : {f.year, f.month, f.day, f.hours, f.minutes, f.seconds, f.ms})
        if (!std::isfinite(v)) return kNaN;
    double days = DaysFromCivil(std::trunc(f.year), std::trunc(f.month), std::trunc(f.day));
    return days * kMsPerDay + std::trunc(f.hours) * 3600000 + std::trunc(f.minutes) * 60000 +
           std::trunc(f.seconds) * 1000 + std::trunc(f.ms);
}

// Reverses DaysFromCivil and adds the time of day, returning a zero-based month. The floor puts
// times before 1970 on the previous day with a positive msInDay: t = -1 gives days -1, msInDay
// 86399999, so 1969-12-31 23:59:59.999.
Fields Split(double t) {
    double days = std::floor(t / kMsPerDay);
    double msInDay = t - days * kMsPerDay;
    double z = days + 719468;
    double era = std::floor(z / 146097);
    double doe = z - era * 146097;
    // Finds the year of the era from the day of the era, taking out the leap days that fall every
    // 4, 100 and 400 years.
    double yoe = std::floor((doe - std::floor(doe / 1460) + std::floor(doe / 36524) - std::floor(doe / 146096)) / 365);
    double doy = doe - (365 * yoe + std::floor(yoe / 4) - std::floor(yoe / 100));
    double mp = std::floor((5 * doy + 2) / 153);
    double d = doy - std::floor((153 * mp + 2) / 5) + 1;
    // Turns the March-based month back into 1..12. January and February belong to the next civil
    // year, hence the +1 below.
    double m = mp < 10 ? mp + 3 : mp - 9;
    double y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return {y, m - 1, d, std::floor(msInDay / 3600000), std::floor(std::fmod(msInDay, 3600000) / 60000),
            std::floor(std::fmod(msInDay, 60000) / 1000), std::fmod(msInDay, 1000)};
}

// Adds the host's offset in force at that UTC moment; NaN passes through unchanged.
double LocalTime(Vm& vm, double t) {
    return std::isnan(t) ? t : t + vm.HostEnv().LocalOffsetMs(t);
}

// The moment whose local time reads `local`; a local time skipped or repeated by a
// daylight saving change takes the offset in force just before it.
double UtcTime(Vm& vm, double local) {
    if (!std::isfinite(local)) return kNaN;
    Host& host = vm.HostEnv();
    // The first offset treats `local` as if it were UTC; the second is taken at the UTC guess that
    // this produces.
    return local - host.LocalOffsetMs(local - host.LocalOffsetMs(local));
}

// Day 0 of 1970 was a Thursday, so +4 makes Sunday 0. The second fmod keeps days before 1970 in
// 0..6: day -5 gives fmod(-1, 7) = -1, then 6, a Saturday.
double WeekDay(double t) {
    return std::fmod(std::fmod(std::floor(t / kMsPerDay) + 4, 7) + 7, 7);
}

// Gives NaN unless `this` is a Date whose internal value is a number, so getters called on other
// objects answer NaN.
double ThisTime(CallContext& c) {
    Object* o = c.thisValue.AsObject();
    return o && o->Kind() == ObjectKind::Date && o->Internal().IsNumber() ? o->Internal().AsNumber() : kNaN;
}

// Does nothing when `this` is not a Date, so a setter called on one then reads back NaN through
// ThisTime.
void SetThisTime(CallContext& c, double t) {
    if (Object* o = c.thisValue.AsObject(); o && o->Kind() == ObjectKind::Date) o->SetInternal(Value::Number(t));
}

// The player's text: local time with its offset, "Thu Jan 1 05:47:03 GMT+0545 1970".
std::string DateString(Vm& vm, double t) {
    if (std::isnan(t)) return "Invalid Date";
    static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const double local = LocalTime(vm, t);
    // Rounds the offset to whole minutes; the sign goes in separately, so -330 prints as
    // "GMT-0530".
    const auto offsetMinutes = static_cast<int>(std::lround((local - t) / 60000));
    const int offset = std::abs(offsetMinutes);
    Fields f = Split(local);
    char buf[112];
    std::snprintf(buf, sizeof buf, "%s %s %d %02d:%02d:%02d GMT%c%02d%02d %d",
                  days[static_cast<int>(WeekDay(local))], months[static_cast<int>(f.month)],
                  static_cast<int>(f.day), static_cast<int>(f.hours), static_cast<int>(f.minutes),
                  static_cast<int>(f.seconds), offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60,
                  static_cast<int>(f.year));
    return buf;
}

// Field indices for getters/setters.
enum Field : int { kYear, kMonth, kDay, kHours, kMinutes, kSeconds, kMs };

// The index follows the Field enum order and must be 0..6.
double FieldOf(const Fields& f, int field) {
    const double v[] = {f.year, f.month, f.day, f.hours, f.minutes, f.seconds, f.ms};
    return v[field];
}

void SetField(Fields& f, int field, double v) {
    double* slots[] = {&f.year, &f.month, &f.day, &f.hours, &f.minutes, &f.seconds, &f.ms};
    *slots[field] = v;
}

// When arguments are missing, year defaults to NaN (which invalidates the time), month to 0, day
// to 1 and the rest to 0. Years from 0 to 99, fractional ones included, move into the 1900s, so
// Date.UTC(70, 0) means 1970.
Fields FieldsFromArgs(Vm& vm, CallContext& c) {
    Fields f{NumberArg(vm, c, 0, kNaN), NumberArg(vm, c, 1, 0), NumberArg(vm, c, 2, 1), NumberArg(vm, c, 3, 0),
             NumberArg(vm, c, 4, 0), NumberArg(vm, c, 5, 0), NumberArg(vm, c, 6, 0)};
    if (std::isfinite(f.year) && f.year >= 0 && f.year <= 99) f.year += 1900;
    return f;
}

}  // namespace

void InstallDateBuiltins(Vm& vm) {
    auto& p = vm.Protos();
    p.date = vm.NewObject();
    FunctionObject* ctor = vm.Class("Date", [](Vm& v, CallContext& c) {
        // Called without new, Date ignores its arguments and returns the current time as text.
        if (!c.construct) return Value::String(DateString(v, v.HostEnv().UtcMilliseconds()));
        Object* o = c.thisValue.AsObject();
        if (!o) return c.thisValue;
        double t = v.HostEnv().UtcMilliseconds();
        // A single argument is read as a time value through ToNumber; it is not parsed as date
        // text. Two or more are local calendar fields.
        if (c.args.size() == 1) {
            t = v.ToNumber(c.args[0]);
        } else if (c.args.size() > 1) {
            t = UtcTime(v, MakeTime(FieldsFromArgs(v, c)));
        }
        // ThisTime needs both the Date kind and a numeric internal value.
        o->SetKind(ObjectKind::Date);
        o->SetInternal(Value::Number(TimeClip(t)));
        return c.thisValue;
    }, p.date);
    vm.Method(ctor, "UTC",
              [](Vm& v, CallContext& c) { return Value::Number(TimeClip(MakeTime(FieldsFromArgs(v, c)))); });

    vm.Method(p.date, "getTime", [](Vm&, CallContext& c) { return Value::Number(ThisTime(c)); });
    vm.Method(p.date, "valueOf", [](Vm&, CallContext& c) { return Value::Number(ThisTime(c)); });
    vm.Method(p.date, "toString",
              [](Vm& v, CallContext& c) { return Value::String(DateString(v, ThisTime(c))); });
    vm.Method(p.date, "getTimezoneOffset", [](Vm& v, CallContext& c) {
        const double t = ThisTime(c);
        // A zone ahead of UTC gives a negative result: an offset of +60 minutes returns -60. A NaN
        // time gives NaN.
        return Value::Number((t - LocalTime(v, t)) / 60000);  // minutes behind UTC
    });
    vm.Method(p.date, "setTime", [](Vm& v, CallContext& c) {
        // A missing argument gives NaN, which makes the date invalid.
        SetThisTime(c, TimeClip(NumberArg(v, c, 0, kNaN)));
        return Value::Number(ThisTime(c));
    });

    // Every field has a local and a UTC getter and setter; the local ones convert
    // through the host's time zone.
    static constexpr std::array<std::pair<const char*, int>, 7> fields = {{
        {"FullYear", kYear}, {"Month", kMonth}, {"Date", kDay}, {"Hours", kHours},
        {"Minutes", kMinutes}, {"Seconds", kSeconds}, {"Milliseconds", kMs},
    }};
    // The first pass installs the local methods and the second the UTC ones; getYear and setYear
    // exist only in the local pass.
    for (const bool utc : {false, true}) {
        const std::string prefix = utc ? "UTC" : "";
        // Gives the time whose Split yields this pass's fields: UTC as it is, or shifted into
        // local time.
        auto fieldsTime = [utc](Vm& v, CallContext& c) {
            return utc ? ThisTime(c) : LocalTime(v, ThisTime(c));
        };
        // Turns a local result back into UTC before it is clipped and stored, then returns what
        // was stored.
        auto store = [utc](Vm& v, CallContext& c, double t) {
            SetThisTime(c, TimeClip(utc ? t : UtcTime(v, t)));
            return Value::Number(ThisTime(c));
        };
        for (auto [name, field] : fields) {
            int index = field;
            vm.Method(p.date, "get" + prefix + name, [index, fieldsTime](Vm& v, CallContext& c) {
                double t = fieldsTime(v, c);
                return Value::Number(std::isnan(t) ? kNaN : FieldOf(Split(t), index));
            });
            // setX(a, b, c) sets this field and the following ones given.
            vm.Method(p.date, "set" + prefix + name, [index, fieldsTime, store](Vm& v, CallContext& c) {
                double t = fieldsTime(v, c);
                // An invalid date starts from the fields of time 0 and is then overwritten by the
                // arguments.
                Fields f = Split(std::isnan(t) ? 0 : t);
                // The arguments fill this field and the fields after it, up to milliseconds.
                // setHours(1, 2, 3, 4, 5) sets hours through ms and ignores the fifth argument.
                for (size_t i = 0; i < c.args.size() && index + static_cast<int>(i) <= kMs; ++i)
                    SetField(f, index + static_cast<int>(i), v.ToNumber(c.args[i]));
                // Calling with no argument sets the field to NaN, so MakeTime gives NaN and the
                // date becomes invalid.
                if (c.args.empty()) SetField(f, index, kNaN);
                return store(v, c, MakeTime(f));
            });
        }
        vm.Method(p.date, "get" + prefix + "Day", [fieldsTime](Vm& v, CallContext& c) {
            double t = fieldsTime(v, c);
            return Value::Number(std::isnan(t) ? kNaN : WeekDay(t));
        });
        if (utc) continue;
        vm.Method(p.date, "getYear", [fieldsTime](Vm& v, CallContext& c) {
            double t = fieldsTime(v, c);
            // Returns the year minus 1900, so 2024 gives 124.
            return Value::Number(std::isnan(t) ? kNaN : Split(t).year - 1900);
        });
        vm.Method(p.date, "setYear", [fieldsTime, store](Vm& v, CallContext& c) {
            double t = fieldsTime(v, c);
            Fields f = Split(std::isnan(t) ? 0 : t);
            double y = NumberArg(v, c, 0, kNaN);
            // Years from 0 to 99 move into the 1900s; any other value, NaN included, is kept as
            // given.
            f.year = std::isfinite(y) && y >= 0 && y <= 99 ? y + 1900 : y;
            return store(v, c, MakeTime(f));
        });
    }
}

// The system's calendar and time zone, for hosts that keep no clock of their own.
double Host::UtcMilliseconds() {
    using namespace std::chrono;
    // Reads the system clock as whole milliseconds since 1970.
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Returns the local offset in milliseconds at that moment, for example 20700000 for UTC+05:45. A
// non-finite time, or one the C library cannot convert, gives 0, so the time reads as UTC.
double Host::LocalOffsetMs(double utcMs) {
    if (!std::isfinite(utcMs)) return 0;
    // Flooring picks the second that contains the time, including for negative times.
    const auto seconds = static_cast<std::time_t>(std::floor(utcMs / 1000));
    std::tm local{};
#ifdef _WIN32
    const bool ok = localtime_s(&local, &seconds) == 0;
#else
    const bool ok = localtime_r(&seconds, &local) != nullptr;
#endif
    if (!ok) return 0;  // outside what the system converts
    // Rebuilds the local calendar time as seconds since 1970. tm_mon is already zero-based, as
    // DaysFromCivil expects; the offset is that value minus the UTC seconds.
    const double localSeconds = DaysFromCivil(local.tm_year + 1900.0, local.tm_mon, local.tm_mday) * 86400 +
                                local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec;
    return (localSeconds - static_cast<double>(seconds)) * 1000;
}

}  // namespace velmora::avm1
