// LoadVars, and the transfer methods it shares with XML (load, send, sendAndLoad,
// addRequestHeader, getBytesLoaded/Total). The host fetches; the script sees the
// answer through onData, whose default parses it and calls onLoad.
#include <string>

#include "engine/avm1/builtins.h"

namespace velmora::avm1 {

namespace {

// The default contentType that the data-loading prototypes carry, hidden from enumeration.
constexpr std::string_view kFormType = "application/x-www-form-urlencoded";

// Checks only sequence shape: the lead byte's top bits give a length of 1 to 4 (0xxxxxxx,
// 110xxxxx, 1110xxxx, 11110xxx), each following byte must be 10xxxxxx, and a sequence cut off by
// the end fails.
bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Headers from addRequestHeader, kept in the slot the player uses.
std::vector<std::pair<std::string, std::string>> CustomHeaders(Vm& vm, Object* self) {
    std::vector<std::pair<std::string, std::string>> out;
    // The slot holds a flat array of alternating names and values, as addRequestHeader fills it.
    Value list = vm.Get(self, "_customHeaders");
    ArrayObject* a = list.AsObject() ? list.AsObject()->AsArray() : nullptr;
    if (!a) return out;
    std::vector<Value> items = a->Values();
    // Walks in pairs; an odd last element has no value and is skipped.
    for (size_t i = 0; i + 1 < items.size(); i += 2) out.emplace_back(vm.ToString(items[i]), vm.ToString(items[i + 1]));
    return out;
}

// Anything that does not compare equal to "POST", including an absent argument (which converts to
// "undefined"), means GET.
bool IsPost(Vm& vm, const Value& method) { return NamesEqual(vm.ToString(method), "POST", false); }

// Marks `target` as waiting and asks the host; false when there is nothing to ask for.
bool StartLoad(Vm& vm, Object* self, Object* target, std::string url, bool post, bool sendBody) {
    // A null target or an empty URL sends nothing and leaves the target's state untouched.
    if (!target || url.empty()) return false;
    DataRequest request;
    if (sendBody) {
        // The body comes from the script-visible toString, so a script's override changes what is
        // sent.
        std::string body = vm.ToString(vm.CallMethod(Value::Obj(self), "toString", {}));
        if (post) {
            request.body = std::move(body);
        } else if (!body.empty()) {
            // For GET the body joins the query: "a.php?x=1" with body "y=2" becomes
            // "a.php?x=1&y=2"; an empty body leaves the URL alone.
            url += (url.find('?') == std::string::npos ? "?" : "&") + body;
        }
    }
    request.url = std::move(url);
    request.post = post;
    request.contentType = vm.ToString(vm.Get(self, "contentType"));
    request.headers = CustomHeaders(vm, self);
    // The target is reset before asking the host, so until data arrives loaded is false,
    // getBytesLoaded is 0 and getBytesTotal is undefined; this happens even if the host then
    // refuses.
    vm.Set(target, "loaded", Value::Bool(false));
    target->Define("_bytesLoaded", Value::Number(0));
    target->Define("_bytesTotal", Value());
    return vm.StartDataRequest(target, request);
}

}  // namespace

// A host id of 0 means no request was taken; other ids are remembered so DataArrived can route the
// answer to its target.
bool Vm::StartDataRequest(Object* target, const DataRequest& request) {
    uint32_t id = m_host.RequestData(request);
    if (id == 0) return false;
    m_dataRequests[id] = target;
    return true;
}

void Vm::DataArrived(uint32_t request, bool ok, std::string_view bytes) {
    auto it = m_dataRequests.find(request);
    // An unknown id, including one already answered, is ignored.
    if (it == m_dataRequests.end()) return;
    Object* target = it->second;
    // Erased before any script runs, so each answer is delivered once even if onData starts
    // another load.
    m_dataRequests.erase(it);
    Guarded([&] {
        std::vector<Value> args;
        if (ok) {
            // The host hands over the whole answer at once, so loaded and total are both its
            // length.
            target->Define("_bytesLoaded", Value::Number(static_cast<double>(bytes.size())));
            target->Define("_bytesTotal", Value::Number(static_cast<double>(bytes.size())));
            // Loaded text is UTF-8 (a BOM is dropped); anything else is taken as the system code page.
            if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
            // On failure args stays empty and onData receives undefined, which the default handler
            // reads as failure.
            args.push_back(Value::String(IsValidUtf8(bytes) ? std::string(bytes) : m_codec->AnsiToUtf8(bytes)));
        }
        CallMethod(Value::Obj(target), "onData", args);
    });
}

// formData chooses LoadVars behaviour (decode, and GET unless POST is asked for) over XML's
// (parseXML, always POST).
void InstallDataLoading(Vm& vm, Object* proto, bool formData) {
    proto->Define("contentType", Value::String(std::string(kFormType)), kDontEnum);
    vm.Method(proto, "load", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self || c.args.empty()) return Value::Bool(false);
        // load sends nothing and reads the answer into the object itself, always by GET.
        return Value::Bool(StartLoad(v, self, self, StringArg(v, c, 0), false, false));
    });
    // XML always posts itself; LoadVars posts or appends to the URL as asked (GET when unsaid).
    vm.Method(proto, "sendAndLoad", [formData](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self || c.args.size() < 2) return Value::Bool(false);
        bool post = !formData || IsPost(v, c.Arg(2));
        // The answer goes to the second argument; a non-object there makes StartLoad return false.
        return Value::Bool(StartLoad(v, self, c.Arg(1).AsObject(), StringArg(v, c, 0), post, true));
    });
    vm.Method(proto, "send", [formData](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self || c.args.empty()) return Value::Bool(false);
        std::string url = StringArg(v, c, 0);
        bool post = !formData || IsPost(v, c.Arg(2));
        std::string body = v.ToString(v.CallMethod(c.thisValue, "toString", {}));
        // The body is built as in StartLoad; the host gets the second argument as the window and a
        // method code of 2 for POST, 1 for GET.
        if (!post && !body.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + body;
        // The browser window that would show the answer is the host's to open.
        v.HostEnv().GetUrl(url, StringArg(v, c, 1), post ? 2 : 1);
        // No request id is kept, so no onData follows, and true comes back whatever the host does.
        return Value::Bool(true);
    });
    vm.Method(proto, "addRequestHeader", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self) return Value();
        Value list = v.Get(self, "_customHeaders");
        ArrayObject* a = list.AsObject() ? list.AsObject()->AsArray() : nullptr;
        // The header list is made on first use and defined on the object itself.
        if (!a) {
            a = v.NewArray();
            self->Define("_customHeaders", Value::Obj(a));
        }
        // (name, value) or one array of name, value, name, value...
        if (ArrayObject* pairs = c.Arg(0).AsObject() ? c.Arg(0).AsObject()->AsArray() : nullptr) {
            // Every array item is stringified and appended, so pairing relies on the array having
            // even length.
            for (const Value& item : pairs->Values()) a->Push(Value::String(v.ToString(item)));
        } else if (c.Arg(0).IsString() && c.Arg(1).IsString()) {
            a->Push(c.Arg(0));
            a->Push(c.Arg(1));
        }
        return Value();
    });
    vm.Method(proto, "getBytesLoaded", [](Vm& v, CallContext& c) {
        return c.thisValue.AsObject() ? v.Get(c.thisValue.AsObject(), "_bytesLoaded") : Value();
    });
    vm.Method(proto, "getBytesTotal", [](Vm& v, CallContext& c) {
        return c.thisValue.AsObject() ? v.Get(c.thisValue.AsObject(), "_bytesTotal") : Value();
    });
    vm.Method(proto, "onLoad", [](Vm&, CallContext&) { return Value(); });
    // The default onData: decode or parse the text, then onLoad(true); onLoad(false) after a failure.
    vm.Method(proto, "onData", [formData](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self) return Value();
        // Success means an argument was passed at all: an empty string still decodes and reports
        // onLoad(true).
        Value success = Value::Bool(!c.Arg(0).IsUndefined());
        if (success.AsBool()) {
            // Only the text is passed on; decode or parseXML is looked up on the object, so a
            // script may replace either.
            v.CallMethod(c.thisValue, formData ? "decode" : "parseXML", c.args.subspan(0, 1));
            // loaded is set before onLoad runs, so the handler already sees it true.
            v.Set(self, "loaded", Value::Bool(true));
        }
        v.CallMethod(c.thisValue, "onLoad", std::span<const Value>(&success, 1));
        return Value();
    });
}

// Joins the object's enumerable properties as escaped name=value pairs separated by &: {a: "x y",
// b: 1} gives "a=x%20y&b=1".
std::string EncodeFormData(Vm& vm, Object* self) {
    std::string out;
    for (const std::string& key : vm.EnumerableKeys(self)) {
        if (!out.empty()) out += '&';
        out += Escape(key) + '=' + Escape(vm.ToString(vm.Get(self, key)));
    }
    return out;
}

void DecodeFormData(Vm& vm, Object* self, std::string_view text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t amp = text.find('&', start);
        // Each piece runs to the next & or to the end of the text.
        std::string_view pair = text.substr(start, amp == std::string_view::npos ? amp : amp - start);
        size_t eq = pair.find('=');
        // A pair without '=' is dropped, as the player drops it.
        if (eq != std::string_view::npos && eq > 0) {
            std::string name = Unescape(pair.substr(0, eq));
            std::string value = Unescape(pair.substr(eq + 1));
            // Every value is stored as a string, and a repeated name keeps the last value.
            vm.Set(self, name, Value::String(std::move(value)));
        }
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
}

void InstallLoadVarsBuiltins(Vm& vm) {
    Object* proto = vm.NewObject();
    // The constructor only returns this; all behaviour lives on the prototype.
    vm.Class("LoadVars", [](Vm&, CallContext& c) { return c.thisValue; }, proto);
    InstallDataLoading(vm, proto, true);
    vm.Method(proto, "toString", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        return Value::String(self ? EncodeFormData(v, self) : std::string());
    });
    vm.Method(proto, "decode", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        // Without an argument decode does nothing.
        if (self && !c.args.empty()) DecodeFormData(v, self, v.ToString(c.args[0]));
        return Value();
    });
}

}  // namespace velmora::avm1
