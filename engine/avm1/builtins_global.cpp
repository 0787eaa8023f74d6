// Global functions: number parsing, escape, timers.
#include <cmath>
#include <limits>

#include "engine/avm1/builtins.h"

namespace velmora::avm1 {

namespace {

// Returned for every parse failure and installed as the global NaN.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Parses an optional sign and a run of digits in the radix; radix 0 picks one from the text.
// Digits stop at the first character whose value is not below the radix, so "12px" reads 12. The
// value is built in a double, so long runs round rather than wrap.
double ParseInt(std::string_view s, int radix) {
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    bool negative = false;
    // The sign comes before any prefix, so "-0x1A" is negative hex and gives -26.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (radix == 0) {
        // A "0x" or "0X" prefix needs a character after the 0, so a lone "0" falls through to
        // decimal.
        if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
            radix = 16;
            i += 2;
        } else if (i + 1 < s.size() && s[i] == '0') {
            // A leading zero reads octal when every digit is one.
            bool octal = true;
            // Scans the whole leading digit run: "017" reads octal as 15, while "019" holds a 9
            // and reads decimal as 19.
            for (size_t k = i; k < s.size() && DigitValue(s[k]) < 10; ++k) octal = octal && DigitValue(s[k]) < 8;
            radix = octal ? 8 : 10;
        } else {
            radix = 10;
        }
    } else if (radix == 16 && i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        // An explicit radix 16 also skips the prefix, so parseInt("0xFF", 16) is 255.
        i += 2;
    }
    // Checked after detection, so a caller's radix of 1 or 37 yields NaN while 0 means detect.
    if (radix < 2 || radix > 36) return kNaN;
    double value = 0;
    size_t start = i;
    while (i < s.size() && DigitValue(s[i]) < radix) value = value * radix + DigitValue(s[i++]);
    // When no digit is consumed, as in "", "abc" or a bare "0x", the result is NaN rather than 0.
    if (i == start) return kNaN;
    return negative ? -value : value;
}

// Finds the longest prefix shaped like a decimal number and hands only that to strtod, so trailing
// text is ignored: "  -3.5e2px" reads -350.
double ParseFloat(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsSpace(s[i])) ++i;
    size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // Digits before and after the point are counted together, so ".5" and "5." parse but "." or
    // "-" alone is NaN.
    if (digits == 0) return kNaN;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        size_t expDigits = e;
        while (e < s.size() && s[e] >= '0' && s[e] <= '9') ++e;
        // The exponent is kept only when it has a digit, so "1e" and "1e+" both read as 1.
        if (e > expDigits) i = e;
    }
    return std::strtod(std::string(s.substr(start, i - start)).c_str(), nullptr);
}

// Works byte by byte: ASCII letters and digits pass, and every other byte becomes %XX in uppercase
// hex, so a space gives %20 and each byte of a multibyte character is escaped on its own.
std::string Escape(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        // A zero byte ends the output; nothing after it is escaped.
        if (c == 0) break;
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a % followed by two hex digits decodes; "%4" or "%zz" is copied literally. The
        // decoded bytes are not checked as UTF-8.
        if (text[i] == '%' && i + 2 < text.size() && DigitValue(text[i + 1]) < 16 &&
            DigitValue(text[i + 2]) < 16) {
            out += static_cast<char>(DigitValue(text[i + 1]) * 16 + DigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// setInterval(function, ms, args...) or setInterval(object, "method", ms, args...).
Value SetTimer(Vm& vm, CallContext& c, bool once) {
    // With no arguments nothing is scheduled and undefined comes back.
    if (c.args.empty()) return {};
    Object* first = c.args[0].AsObject();
    bool isFunction = first && first->AsFunction();
    // The delay follows the callback: index 1 after a function, index 2 after an object and method
    // name, so setInterval(obj, "tick", 100, a) gives method "tick", 100 ms and the extra argument
    // a.
    size_t msIndex = isFunction ? 1 : 2;
    if (c.args.size() <= msIndex) return {};
    std::string method = isFunction ? std::string() : vm.ToString(c.args[1]);
    // The object form needs an object first and a non-empty method name; a number or string as
    // first argument also ends here.
    if (!isFunction && (!first || method.empty())) return {};
    double ms = vm.ToNumber(c.args[msIndex]);
    // A delay that does not convert to a number runs as 0 ms.
    if (std::isnan(ms)) ms = 0;
    std::vector<Value> args(c.args.begin() + static_cast<std::ptrdiff_t>(msIndex) + 1, c.args.end());
    Value thisValue = isFunction ? Value() : c.args[0];
    // The function form passes no this and no method name; the object form passes the object as
    // this. The number returned is the id the clear functions take.
    return Value::Number(vm.AddInterval(isFunction ? c.args[0] : Value(), thisValue, method, ms, std::move(args), once));
}

}  // namespace

void InstallGlobalFunctions(Vm& vm) {
    Object* g = vm.Global();
    g->Define("NaN", Value::Number(kNaN));
    g->Define("Infinity", Value::Number(std::numeric_limits<double>::infinity()));
    vm.Method(g, "parseInt", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return Value::Number(kNaN);
        // An absent or undefined radix becomes 0, which asks ParseInt to detect it from the text.
        int radix = c.Arg(1).IsUndefined() ? 0 : v.ToInt32(c.Arg(1));
        return Value::Number(ParseInt(v.ToString(c.args[0]), radix));
    });
    vm.Method(g, "parseFloat", [](Vm& v, CallContext& c) {
        return Value::Number(c.args.empty() ? kNaN : ParseFloat(v.ToString(c.args[0])));
    });
    // A passed undefined converts like any value (to 0 before SWF 7); no argument is NaN.
    vm.Method(g, "isNaN", [](Vm& v, CallContext& c) {
        return Value::Bool(c.args.empty() || std::isnan(v.ToNumber(c.args[0])));
    });
    vm.Method(g, "isFinite", [](Vm& v, CallContext& c) {
        return Value::Bool(!c.args.empty() && std::isfinite(v.ToNumber(c.args[0])));
    });
    vm.Method(g, "escape", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return Value();
        std::string text = v.ToString(c.args[0]);
        // Before SWF 6 strings are escaped as system code page bytes rather than UTF-8; unescape
        // converts back the same way.
        return Value::String(Escape(v.Version() < 6 ? v.Codec().Utf8ToAnsi(text) : text));
    });
    vm.Method(g, "unescape", [](Vm& v, CallContext& c) {
        if (c.args.empty()) return Value();
        std::string bytes = Unescape(v.ToString(c.args[0]));
        return Value::String(v.Version() < 6 ? v.Codec().AnsiToUtf8(bytes) : bytes);
    });
    // Host milliseconds rounded down to a whole number.
    vm.Method(g, "getTimer", [](Vm& v, CallContext&) { return Value::Number(std::floor(v.HostEnv().Milliseconds())); });
    vm.Method(g, "setInterval", [](Vm& v, CallContext& c) { return SetTimer(v, c, false); });
    vm.Method(g, "setTimeout", [](Vm& v, CallContext& c) { return SetTimer(v, c, true); });
    // One handler serves both clear functions, since timeouts and intervals share the ids
    // AddInterval hands out.
    auto clear = [](Vm& v, CallContext& c) {
        v.ClearInterval(v.ToInt32(c.Arg(0)));
        return Value();
    };
    vm.Method(g, "clearInterval", clear);
    vm.Method(g, "clearTimeout", clear);
    vm.Method(g, "updateAfterEvent", [](Vm&, CallContext&) { return Value(); });
    vm.Method(g, "getVersion", [](Vm&, CallContext&) { return Value::String("WIN 8,0,22,0"); });
}

}  // namespace velmora::avm1
