#include "engine/avm1/value.h"

#include "engine/avm1/case_map.h"
#include "engine/avm1/text_codec.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace velmora::avm1 {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

namespace {

// value * 10^exp by squaring powers of ten, multiplying for a positive and
// dividing for a negative exponent: the player scales this way, and the
// rounding of each step shows in the last digits it prints.
double ScaleByPowerOfTen(double value, int exp) {
    double base = 10;
    for (unsigned bits = exp < 0 ? 0u - static_cast<unsigned>(exp) : static_cast<unsigned>(exp); bits;
         bits >>= 1, base *= base)
        if (bits & 1) value = exp > 0 ? value * base : value / base;
    return value;
}

}  // namespace

// The player's conversion: the value is scaled into [1, 10) by a decimal
// exponent estimated from the binary one, 15 digits are peeled off by
// repeated multiplication, and the 16th rounds the text up (ties away from
// zero) with a carry through the text. That arithmetic is not exact, so the
// last digit can differ from a correctly rounded one (Number.MAX_VALUE prints
// ...231e+308). A leading '0' in front of the digits takes a carry; in the
// exponent form with 15 or more integer digits there is none, so a carry out
// of 9.99... is lost and the text starts again at "1", or is left as "-e+16"
// for a negative value, as the player prints it.
std::string NumberToString(double n) {
    if (std::isnan(n)) return "NaN";
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    if (n == 0) return "0";
    if (n >= INT32_MIN && n <= INT32_MAX && n == std::trunc(n))
        return std::to_string(static_cast<int32_t>(n));
    constexpr int kDigits = 15;
    constexpr double kLog10Of2 = 0.301029995663981;  // the player's constant, shorter than a double's
    const bool negative = n < 0;
    n = std::fabs(n);
    int exp = static_cast<int>(std::round(std::ilogb(n) * kLog10Of2));
    double mantissa = ScaleByPowerOfTen(n, -exp);
    if (static_cast<int>(mantissa) == 0) mantissa = ScaleByPowerOfTen(n, -(--exp));
    if (static_cast<int>(mantissa) >= 10) mantissa = ScaleByPowerOfTen(n, -(++exp));
    auto digit = [&mantissa] {
        const int d = std::clamp(static_cast<int>(mantissa), 0, 9);
        mantissa = (mantissa - d) * 10;
        return static_cast<char>('0' + d);
    };

    std::string text = negative ? "-" : "";
    if (exp >= kDigits) {
        text += digit();
        text += '.';
        for (int i = 1; i < kDigits; ++i) text += digit();
    } else if (exp >= 0) {
        text += '0';
        for (int i = 0; i <= exp; ++i) text += digit();
        text += '.';
        for (int i = exp + 1; i < kDigits; ++i) text += digit();
        exp = 0;
    } else if (exp >= -5) {
        text += "00.";
        text.append(static_cast<size_t>(-exp - 1), '0');
        for (int i = 0; i < kDigits; ++i) text += digit();
        exp = 0;
    } else {
        text += '0';
        if (char first = digit(); first != '0') text += first;
        text += '.';
        for (int i = 1; i < kDigits; ++i) text += digit();
    }
    if (digit() >= '5') {
        for (auto it = text.rbegin(); it != text.rend(); ++it) {
            if (*it == '9') {
                *it = '0';
            } else if (*it >= '0') {
                ++*it;
                break;
            }
        }
    }
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (exp != 0) {
        // Leading zeros go (not past a minus sign, so a negative carry keeps "-10");
        // nothing left means the carry was lost.
        text.erase(0, text.find_first_not_of('0'));
        if (text.empty()) {
            text = "1";
            ++exp;
        } else if (text.find_last_not_of('0') == 0) {
            exp += static_cast<int>(text.size()) - 1;  // a carry made "10": one digit, one more exponent
            text.resize(1);
        }
        text += exp < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(exp));
    }
    // The unused carry digit goes, after the sign if there is one.
    const size_t at = negative ? 1 : 0;
    if (text.size() > at + 1 && text[at] == '0' && text[at + 1] != '.')
        return text.substr(0, at) + text.substr(at + 1);
    return text;
}

std::string NumberToRadixString(double n, int radix) {
    if (radix == 10 || radix < 2 || radix > 36) return NumberToString(n);
    if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
    // The player formats the 32-bit integer value in other radices, NaN reading as the
    // smallest one. Its magnitude does not fit: the negation leaves it negative, and
    // the negative remainders give digits below '0'.
    int32_t value = std::isnan(n) ? std::numeric_limits<int32_t>::min() : ToInt32(n);
    const bool negative = value < 0;
    if (negative) value = static_cast<int32_t>(0u - static_cast<uint32_t>(value));
    std::string out;
    do {
        const int d = value % radix;
        out.insert(out.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
        value /= radix;
    } while (value != 0);
    if (negative) out.insert(out.begin(), '-');
    return out;
}

double StringToNumber(std::string_view text, int swfVersion) {
    const double bad = swfVersion < 5 ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    std::string_view s = text.substr(i);
    if (s.empty()) return bad;

    if (swfVersion >= 6 && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        // Hex is read as a 32-bit integer, so 0xFFFFFFFF is -1.
        uint32_t value = 0;
        for (size_t k = 2; k < s.size(); ++k) {
            int d = DigitValue(s[k]);
            if (d >= 16) return bad;
            value = value * 16 + static_cast<uint32_t>(d);
        }
        return static_cast<int32_t>(value);
    }

    size_t k = 0;
    if (s[k] == '+' || s[k] == '-') ++k;
    if (swfVersion >= 6 && s.size() > k + 1 && s[k] == '0' &&
        s.find_first_not_of("01234567", k) == std::string_view::npos) {
        // A leading zero followed by octal digits only is an octal number.
        double value = 0;
        for (size_t d = k; d < s.size(); ++d) value = value * 8 + (s[d] - '0');
        return s[0] == '-' ? -value : value;
    }
    size_t digitsStart = k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    size_t intDigits = k - digitsStart;
    size_t fracDigits = 0;
    if (k < s.size() && s[k] == '.') {
        ++k;
        size_t f = k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
        fracDigits = k - f;
    }
    if (intDigits + fracDigits == 0) return bad;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        size_t e = k + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        size_t expStart = e;
        while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
        if (e == expStart) return bad;
        k = e;
    }
    if (k != s.size()) return bad;
    return std::strtod(std::string(s).c_str(), nullptr);
}

double PrimitiveToNumber(const Value& v, int swfVersion) {
    switch (v.Type()) {
    case ValueType::Undefined:
    case ValueType::Null: return swfVersion >= 7 ? std::numeric_limits<double>::quiet_NaN() : 0.0;
    case ValueType::Boolean: return v.AsBool() ? 1 : 0;
    case ValueType::Number: return v.AsNumber();
    case ValueType::String: return StringToNumber(v.AsString(), swfVersion);
    case ValueType::Object: break;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::string PrimitiveToString(const Value& v, int swfVersion) {
    switch (v.Type()) {
    case ValueType::Undefined: return swfVersion >= 7 ? "undefined" : "";
    case ValueType::Null: return "null";
    case ValueType::Boolean: return v.AsBool() ? "true" : "false";
    case ValueType::Number: return NumberToString(v.AsNumber());
    case ValueType::String: return v.AsString();
    case ValueType::Object: break;
    }
    return "[object Object]";
}

bool ToBoolean(const Value& v, int swfVersion) {
    switch (v.Type()) {
    case ValueType::Undefined:
    case ValueType::Null: return false;
    case ValueType::Boolean: return v.AsBool();
    case ValueType::Number: return v.AsNumber() != 0 && !std::isnan(v.AsNumber());
    case ValueType::String:
        // Up to SWF 6 a string is true only when it reads as a non-zero number.
        if (swfVersion >= 7) return !v.AsString().empty();
        {
            double n = StringToNumber(v.AsString(), swfVersion);
            return n != 0 && !std::isnan(n);
        }
    case ValueType::Object: return true;
    }
    return false;
}

int32_t ToInt32(double n) {
    if (!std::isfinite(n)) return 0;
    double t = std::trunc(n);
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    return static_cast<int32_t>(static_cast<uint32_t>(m));
}

uint32_t ToUint32(double n) { return static_cast<uint32_t>(ToInt32(n)); }

int32_t TruncateToInt32(double n) {
    if (!(n >= -2147483648.0 && n < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(n);
}

std::optional<int32_t> LevelNumberOf(std::string_view name, bool caseSensitive) {
    if (name.size() < 6) return std::nullopt;
    const std::string_view prefix = name.substr(0, 6);
    if (!NamesEqual(prefix, "_level", caseSensitive) && !NamesEqual(prefix, "_flash", caseSensitive))
        return std::nullopt;
    // The player reads a sign and the leading digits and ignores what follows; the
    // number wraps as a 32-bit integer. A bare "_level" is level 0.
    std::string_view rest = name.substr(6);
    if (rest.empty()) return 0;
    const bool negative = rest[0] == '-';
    if (negative) rest.remove_prefix(1);
    if (rest.empty() || rest[0] < '0' || rest[0] > '9') return std::nullopt;
    uint32_t n = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') break;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    return static_cast<int32_t>(negative ? 0u - n : n);
}

namespace {

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

std::u16string LowerUnits(std::string_view s) {
    std::u16string units = Utf8ToUtf16(s);
    for (char16_t& u : units) u = ToLowerUnit(u);
    return units;
}

}  // namespace

bool NamesEqual(std::string_view a, std::string_view b, bool caseSensitive) {
    if (caseSensitive) return a == b;
    // Beyond ASCII, names fold through the player's case table.
    if (!IsAscii(a) || !IsAscii(b)) return LowerUnits(a) == LowerUnits(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

std::string FoldCase(std::string_view name) {
    if (!IsAscii(name)) return Utf16ToUtf8(LowerUnits(name));
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

int64_t ArrayIndexOf(std::string_view name) {
    if (name.empty() || name.size() > 10) return -1;
    if (name.size() > 1 && name[0] == '0') return -1;
    int64_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v <= 0xFFFFFFFELL ? v : -1;
}

}  // namespace velmora::avm1
