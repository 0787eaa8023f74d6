// The classes that reach outside the movie, as a player with no browser around it
// and no network has them: ExternalInterface (unavailable, with its XML encoders),
// NetConnection/NetStream (connect(null) and remoting addresses), LocalConnection, MovieClipLoader
// (through the host's loadMovie), ContextMenu/ContextMenuItem, FileReference and
// System.security.
#include <string>

#include "engine/avm1/builtins.h"
#include "engine/avm1/xml_parser.h"

namespace velmora::avm1 {

namespace {

// Properties with these flags are skipped by enumeration and cannot be deleted.
constexpr uint16_t kHidden = kDontEnum | kDontDelete;

Value Str(std::string s) { return Value::String(std::move(s)); }

// Counts a real array object or anything whose prototype chain reaches the global Array
// constructor, so script subclasses of Array encode as arrays.
bool IsArray(Vm& vm, const Value& v) {
    Object* o = v.AsObject();
    Value ctor = vm.Get(vm.Global(), "Array");
    return o && (o->AsArray() || vm.InstanceOf(o, ctor.AsObject()));
}

// --- ExternalInterface's encoding of values as XML and back ---

// Text as the encoders write it; empty or missing text is null, which joins as "null".
Value EscapeForExternal(Vm& vm, CallContext& c) {
    // No argument and an empty string both give null rather than an empty string; other text has
    // XML special characters escaped.
    if (c.args.empty()) return Value::Null();
    std::string text = vm.ToString(c.args[0]);
    return text.empty() ? Value::Null() : Str(EscapeXml(text));
}

// Declared ahead because the array and object encoders recurse into it for each member.
std::string ToXml(Vm& vm, const Value& v);

// list.length and list[i] as script reads them: a string has a length but no elements.
template <class Each>
void ForEachIndex(Vm& vm, const Value& list, double from, Each each) {
    // Reads through GetValueMember so any value with a length works; null and undefined produce
    // nothing.
    if (list.IsNullish()) return;
    double length = vm.ToNumber(vm.GetValueMember(list, "length"));
    // Indices count from `from` up to length, capped at one million iterations so a huge or
    // infinite length cannot run on.
    for (double i = from; i < length && i < 1e6; ++i) each(i, vm.GetValueMember(list, NumberToString(i)));
}

std::string ArrayToXml(Vm& vm, const Value& list) {
    std::string out = "<array>";
    ForEachIndex(vm, list, 0, [&](double i, const Value& v) {
        // Each member is wrapped with its index as the id and encoded recursively.
        out += "<property id=\"" + NumberToString(i) + "\">" + ToXml(vm, v) + "</property>";
    });
    return out + "</array>";
}

std::string ObjectToXml(Vm& vm, const Value& v) {
    std::string out = "<object>";
    if (Object* o = v.AsObject()) {
        // Only enumerable keys are written, and each key goes into the id attribute as it stands.
        for (const std::string& key : vm.EnumerableKeys(o))
            out += "<property id=\"" + key + "\">" + ToXml(vm, vm.Get(o, key)) + "</property>";
    }
    return out + "</object>";
}

std::string ToXml(Vm& vm, const Value& v) {
    // Each value type maps to one tag; numbers use the same text NumberToString gives script.
    switch (v.Type()) {
    case ValueType::Undefined: return "<undefined/>";
    case ValueType::Null: return "<null/>";
    case ValueType::Boolean: return v.AsBool() ? "<true/>" : "<false/>";
    case ValueType::Number: return "<number>" + NumberToString(v.AsNumber()) + "</number>";
    case ValueType::String: {
        std::string text = v.AsString();
        // An empty string is written as the text null, as EscapeForExternal treats it.
        return "<string>" + (text.empty() ? "null" : EscapeXml(text)) + "</string>";
    }
    case ValueType::Object:
        // Functions cannot be passed out and encode as <null/>.
        if (v.AsObject()->AsFunction()) return "<null/>";
        return IsArray(vm, v) ? ArrayToXml(vm, v) : ObjectToXml(vm, v);
    }
    // Reached only for a type the switch does not list.
    return "<null/>";
}

// Declared ahead so ForEachProperty can decode each child.
Value FromXml(Vm& vm, const Value& node);

// The <property id="..."> children of an <array>, <arguments> or <object> node.
template <class Store>
void ForEachProperty(Vm& vm, const Value& node, Store store) {
    // Works on a parsed XML node object by reading its childNodes array; a non-node or a missing
    // list means no properties.
    Value children = node.IsObject() ? vm.Get(node.AsObject(), "childNodes") : Value();
    ArrayObject* list = children.AsObject() ? children.AsObject()->AsArray() : nullptr;
    if (!list) return;
    // Iterates a local copy of the child list, so store callbacks that change the tree do not
    // disturb the walk.
    std::vector<Value> items = list->Values();
    for (const Value& child : items) {
        Value attributes = vm.GetValueMember(child, "attributes");
        // Each child's id attribute names the slot and its first child is decoded as the value, so
        // <property id="2"><true/></property> stores true under "2".
        store(vm.GetValueMember(attributes, "id"), FromXml(vm, vm.GetValueMember(child, "firstChild")));
    }
}

Value FromXml(Vm& vm, const Value& node) {
    if (!node.IsObject()) return {};
    // The node's name is compared as `==` would (a String object matches, a document's
    // null name matches nothing); its value is the text of its first child, a string's
    // with its entities decoded.
    const Value nodeName = vm.Get(node.AsObject(), "nodeName");
    // A nodeName that is a String object still matches because the comparison is loose.
    auto named = [&](const char* name) { return vm.LooseEquals(nodeName, Str(name)); };
    auto text = [&] { return vm.ToString(vm.Get(node.AsObject(), "firstChild")); };
    if (named("null")) return Value::Null();
    // true and false share one branch; the value is whether the name was true.
    if (named("true") || named("false")) return Value::Bool(named("true"));
    if (named("string")) return Str(DecodeXmlEntities(text()));
    // Number text converts as script would convert it, so malformed text gives NaN.
    if (named("number")) return Value::Number(vm.ToNumber(Str(text())));
    if (named("array") || named("arguments")) {
        ArrayObject* a = vm.NewArray();
        // Properties are set by their id strings, so indices come from the ids rather than from
        // the order of children.
        ForEachProperty(vm, node, [&](const Value& id, const Value& v) { vm.Set(a, vm.ToString(id), v); });
        return Value::Obj(a);
    }
    if (named("object")) {
        Object* o = vm.NewObject();
        ForEachProperty(vm, node, [&](const Value& id, const Value& v) { vm.Set(o, vm.ToString(id), v); });
        return Value::Obj(o);
    }
    // Any other name, including an unrecognised tag, decodes to undefined.
    return {};
}

void InstallExternalInterface(Vm& vm) {
    // ExternalInterface is a function object whose constructor returns this; it lives in
    // flash.external, hidden from enumeration.
    Object* ei = vm.NewNative([](Vm&, CallContext& c) { return c.thisValue; }, vm.NewObject());
    Package(vm, "flash.external")->Define("ExternalInterface", Value::Obj(ei), kDontEnum);
    // available reads false and cannot be overwritten, so scripts that test it take their
    // no-container path.
    ei->Define("available", Value::Bool(false), kHidden | kReadOnly);
    // With no container, addCallback registers nothing and reports false, and call answers null.
    vm.Method(ei, "addCallback", [](Vm&, CallContext&) { return Value::Bool(false); });
    vm.Method(ei, "call", [](Vm&, CallContext&) { return Value::Null(); });
    vm.Method(ei, "_escapeXML", EscapeForExternal);
    vm.Method(ei, "_unescapeXML", [](Vm& v, CallContext& c) { return Str(DecodeXmlEntities(StringArg(v, c, 0))); });
    vm.Method(ei, "_toXML", [](Vm& v, CallContext& c) { return Str(ToXml(v, c.Arg(0))); });
    vm.Method(ei, "_arrayToXML", [](Vm& v, CallContext& c) { return Str(ArrayToXml(v, c.Arg(0))); });
    // The call's arguments after the function name, bare.
    vm.Method(ei, "_argumentsToXML", [](Vm& v, CallContext& c) {
        std::string out = "<arguments>";
        // Starts at index 1 to skip the function name, and writes each item bare, without the
        // property wrapper the array encoder adds.
        ForEachIndex(v, c.Arg(0), 1, [&](double, const Value& item) { out += ToXml(v, item); });
        return Str(out + "</arguments>");
    });
    vm.Method(ei, "_objectToXML", [](Vm& v, CallContext& c) { return Str(ObjectToXml(v, c.Arg(0))); });
    vm.Method(ei, "_toAS", [](Vm& v, CallContext& c) { return FromXml(v, c.Arg(0)); });
    // Arrays and argument lists decode the same way, taking the node's property children without
    // checking the node's name.
    auto list = [](Vm& v, CallContext& c) {
        ArrayObject* a = v.NewArray();
        ForEachProperty(v, c.Arg(0), [&](const Value& id, const Value& value) { v.Set(a, v.ToString(id), value); });
        return Value::Obj(a);
    };
    vm.Method(ei, "_arrayToAS", list);
    vm.Method(ei, "_argumentsToAS", list);
    vm.Method(ei, "_objectToAS", [](Vm& v, CallContext& c) {
        Object* o = v.NewObject();
        ForEachProperty(v, c.Arg(0), [&](const Value& id, const Value& value) { v.Set(o, v.ToString(id), value); });
        return Value::Obj(o);
    });
}

// --- NetConnection / NetStream ---

// onStatus({level: "status", code: ...}) on the connection.
void Status(Vm& vm, const Value& self, const char* code) {
    // Builds a fresh event object for each call and invokes whatever onStatus the connection has.
    Object* event = vm.NewObject();
    vm.Set(event, "level", Str("status"));
    vm.Set(event, "code", Str(code));
    Value arg = Value::Obj(event);
    vm.CallMethod(self, "onStatus", std::span<const Value>(&arg, 1));
}

// What a connection is open to: the local one (connect(null)), or a Flash Remoting
// gateway (an http address), which is never "connected" since each call is a request.
struct ConnectionState : NativeData {
    // None after construction, close or a failed connect; Local after connect(null); Remoting
    // after an http or https address.
    enum class Kind : uint8_t { None, Local, Remoting } kind = Kind::None;
};

// Null for anything the NetConnection constructor did not set up, which makes connect and close do
// nothing on such objects.
ConnectionState* ConnectionOf(const Value& v) {
    Object* o = v.AsObject();
    return o ? o->Data<ConnectionState>() : nullptr;
}

void InstallNetConnection(Vm& vm) {
    using Kind = ConnectionState::Kind;
    Object* proto = vm.NewObject();
    vm.Class("NetConnection", [](Vm&, CallContext& c) {
        if (Object* o = c.thisValue.AsObject()) {
            // isConnected starts false; connect and close redefine it to keep it in step with the
            // state's kind.
            o->Define("isConnected", Value::Bool(false), kHidden);
            o->SetData(std::make_unique<ConnectionState>());
        }
        return Value();
    }, proto);
    // connect(null) opens the local connection and an http address a remoting one; a
    // media server would need the network, so nothing else connects.
    vm.Method(proto, "connect", [](Vm& v, CallContext& c) {
        ConnectionState* state = ConnectionOf(c.thisValue);
        if (!state) return Value::Bool(false);
        Object* self = c.thisValue.AsObject();
        // Only null counts as local; undefined converts to the text "undefined", which connects to
        // nothing.
        const bool local = c.Arg(0).IsNull();
        const std::string url = local ? std::string() : v.ToString(c.Arg(0));
        // Both http and https prefixes mark a remoting gateway, matched case as written.
        if (!local && (url.starts_with("http://") || url.starts_with("https://"))) {
            // The connection it replaces ends without a word.
            state->kind = Kind::Remoting;
            self->Define("isConnected", Value::Bool(false), kHidden);
            // A remoting connect reports false and never calls onStatus.
            return Value::Bool(false);
        }
        // Any other connect first closes what was open, reporting Closed: calling connect(null)
        // twice gives Closed then Success on the second call.
        if (state->kind != Kind::None) Status(v, c.thisValue, "NetConnection.Connect.Closed");
        // A failed connect leaves the state at None, so a later close stays silent.
        state->kind = local ? Kind::Local : Kind::None;
        self->Define("isConnected", Value::Bool(local), kHidden);
        if (local) Status(v, c.thisValue, "NetConnection.Connect.Success");
        return Value::Bool(local);
    }, kHidden);
    // Closing a remoting connection reports it closed and then calls onStatus once more
    // with no event at all, as the player does.
    vm.Method(proto, "close", [](Vm& v, CallContext& c) {
        ConnectionState* state = ConnectionOf(c.thisValue);
        // Closing what is not open does nothing.
        if (!state || state->kind == Kind::None) return Value();
        const bool remoting = state->kind == Kind::Remoting;
        // The state is cleared before handlers run, so a connect or close from onStatus sees the
        // connection already closed.
        state->kind = Kind::None;
        c.thisValue.AsObject()->Define("isConnected", Value::Bool(false), kHidden);
        Status(v, c.thisValue, "NetConnection.Connect.Closed");
        if (remoting) v.CallMethod(c.thisValue, "onStatus", {});
        return Value();
    }, kHidden);
    // Remoting calls are never made: call reports false and addHeader does nothing.
    vm.Method(proto, "call", [](Vm&, CallContext&) { return Value::Bool(false); }, kHidden);
    vm.Method(proto, "addHeader", [](Vm&, CallContext&) { return Value(); }, kHidden);

    Object* stream = vm.NewObject();
    vm.Class("NetStream", [](Vm& v, CallContext& c) {
        // Each stream starts with its six numeric fields set to 0 as ordinary properties; no
        // stream method changes them afterwards.
        if (Object* o = c.thisValue.AsObject()) {
            for (const char* name : {"bufferLength", "bufferTime", "bytesLoaded", "bytesTotal", "time", "currentFps"})
                v.Set(o, name, Value::Number(0));
        }
        return Value();
    }, stream);
    // Every playback method does nothing and returns undefined.
    for (const char* name : {"play", "pause", "seek", "close", "setBufferTime", "attachAudio", "attachVideo"})
        vm.Method(stream, name, [](Vm&, CallContext&) { return Value(); }, kHidden);
}

// --- LocalConnection: no other movies to talk to ---

void InstallLocalConnection(Vm& vm) {
    Object* proto = vm.NewObject();
    vm.Class("LocalConnection", [](Vm&, CallContext& c) { return Initialised(c); }, proto);
    // domain always answers localhost.
    vm.Method(proto, "domain", [](Vm&, CallContext&) { return Str("localhost"); }, kHidden);
    // connect succeeds only for a string name; nothing listens afterwards.
    vm.Method(proto, "connect", [](Vm&, CallContext& c) { return Value::Bool(c.Arg(0).IsString()); }, kHidden);
    vm.Method(proto, "close", [](Vm&, CallContext&) { return Value(); }, kHidden);
    // send reports true whenever at least two arguments are given, though no message goes
    // anywhere.
    vm.Method(proto, "send", [](Vm&, CallContext& c) { return Value::Bool(c.args.size() >= 2); }, kHidden);
}

// --- MovieClipLoader: a broadcaster that is its own first listener ---

void InstallMovieClipLoader(Vm& vm) {
    Object* proto = vm.NewObject();
    vm.Class("MovieClipLoader", [](Vm& v, CallContext& c) {
        if (Object* self = c.thisValue.AsObject()) {
            ArrayObject* listeners = v.NewArray();
            // The loader lists itself, so handlers defined on the loader receive what
            // broadcastMessage sends.
            listeners->Push(c.thisValue);
            self->Define("_listeners", Value::Obj(listeners));
        }
        return Value();
    }, proto);
    // The listener methods are AsBroadcaster's own functions, copied only if that global exists.
    Object* broadcaster = vm.Get(vm.Global(), "AsBroadcaster").AsObject();
    for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
        if (broadcaster) proto->Define(name, vm.Get(broadcaster, name), kHidden);
    // The host loads into the target; the player fetches, the script never sees the bytes.
    vm.Method(proto, "loadClip", [](Vm& v, CallContext& c) {
        Object* target = c.Arg(1).AsObject();
        // A string target is resolved as a path from the root; any other non-object leaves no
        // target.
        if (!target && c.Arg(1).IsString()) target = v.ResolvePath(v.RootObject(), c.Arg(1).AsString(), nullptr);
        ClipObject* clip = target ? target->AsClip() : nullptr;
        // A clip no longer on stage, or a missing display, gives kNoClip.
        ClipId id = clip && v.Display() ? v.LiveClip(clip) : kNoClip;
        // Needs both a live target and the URL argument; the load itself happens in the host's
        // display.
        if (!id || c.args.empty()) return Value::Bool(false);
        v.Display()->LoadMovie(id, StringArg(v, c, 0), 0);
        return Value::Bool(true);
    }, kHidden);
    vm.Method(proto, "unloadClip", [](Vm& v, CallContext& c) {
        ClipObject* clip = c.Arg(0).AsObject() ? c.Arg(0).AsObject()->AsClip() : nullptr;
        ClipId id = clip && v.Display() ? v.LiveClip(clip) : kNoClip;
        if (id) v.Display()->UnloadMovie(id);
        // Reports whether there was a live clip to unload.
        return Value::Bool(id != kNoClip);
    }, kHidden);
    vm.Method(proto, "getProgress", [](Vm& v, CallContext& c) {
        Object* progress = v.NewObject();
        ClipObject* clip = c.Arg(0).AsObject() ? c.Arg(0).AsObject()->AsClip() : nullptr;
        ClipId id = clip && v.Display() ? v.LiveClip(clip) : kNoClip;
        if (id) {
            // For a clip that is not live the object comes back without either field.
            v.Set(progress, "bytesLoaded", Value::Number(v.Display()->BytesLoaded(id)));
            v.Set(progress, "bytesTotal", Value::Number(v.Display()->BytesTotal(id)));
        }
        return Value::Obj(progress);
    }, kHidden);
}

// --- ContextMenu and ContextMenuItem keep what the script sets; the host draws the menu ---

Object* BuiltInItems(Vm& vm, bool shown) {
    // All eight built-in menu flags set to the same value: shown by the constructor, hidden by
    // hideBuiltInItems.
    Object* items = vm.NewObject();
    for (const char* name : {"save", "zoom", "quality", "play", "loop", "rewind", "forward_back", "print"})
        vm.Set(items, name, Value::Bool(shown));
    return items;
}

void InstallContextMenu(Vm& vm) {
    // These copy and hide methods exist only for SWF 7 and later, hidden from enumeration and
    // deletion.
    constexpr uint16_t kMenuFlags = kDontEnum | kDontDelete | kOnlySwf7Up;
    Object* item = vm.NewObject();
    vm.Class("ContextMenuItem", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self) return Value();
        // caption and onSelect are stored as given; the last three fall back when null or
        // undefined: separatorBefore to false, enabled and visible to true.
        v.Set(self, "caption", c.Arg(0));
        v.Set(self, "onSelect", c.Arg(1));
        v.Set(self, "separatorBefore", c.Arg(2).IsNullish() ? Value::Bool(false) : c.Arg(2));
        v.Set(self, "enabled", c.Arg(3).IsNullish() ? Value::Bool(true) : c.Arg(3));
        v.Set(self, "visible", c.Arg(4).IsNullish() ? Value::Bool(true) : c.Arg(4));
        return Value();
    }, item);
    vm.Method(item, "copy", [](Vm& v, CallContext& c) {
        // The copy is built through the global ContextMenuItem, so its constructor defaults are
        // then overwritten by this item's five fields.
        Value copy = v.Construct(v.Get(v.Global(), "ContextMenuItem").AsObject(), {});
        for (const char* name : {"caption", "onSelect", "separatorBefore", "enabled", "visible"})
            if (copy.AsObject()) v.Set(copy.AsObject(), name, v.GetValueMember(c.thisValue, name));
        return copy;
    }, kMenuFlags);

    Object* menu = vm.NewObject();
    vm.Class("ContextMenu", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self) return Value();
        v.Set(self, "onSelect", c.Arg(0));
        // Each menu gets its own built-in flags object and an empty custom item array made by the
        // global Array.
        v.Set(self, "builtInItems", Value::Obj(BuiltInItems(v, true)));
        v.Set(self, "customItems", v.Construct(v.Get(v.Global(), "Array").AsObject(), {}));
        return Value();
    }, menu);
    vm.Method(menu, "copy", [](Vm& v, CallContext& c) {
        Value copy = v.Construct(v.Get(v.Global(), "ContextMenu").AsObject(), {});
        Object* to = copy.AsObject();
        if (!to) return copy;
        v.Set(to, "onSelect", v.GetValueMember(c.thisValue, "onSelect"));
        v.Set(to, "builtInItems", v.GetValueMember(c.thisValue, "builtInItems"));  // shared, as the player shares it
        // The copy gets a new custom item array; each item is copied by calling its own copy
        // method and pushed.
        Value items = v.Construct(v.Get(v.Global(), "Array").AsObject(), {});
        v.Set(to, "customItems", items);
        Value source = v.GetValueMember(c.thisValue, "customItems");
        double length = v.ToNumber(v.GetValueMember(source, "length"));
        // The same one-million cap as the encoders bounds a bogus length.
        for (double i = 0; i < length && i < 1e6; ++i) {
            Value copied = v.CallMethod(v.GetValueMember(source, NumberToString(i)), "copy", {});
            v.CallMethod(items, "push", std::span<const Value>(&copied, 1));
        }
        return copy;
    }, kMenuFlags);
    vm.Method(menu, "hideBuiltInItems", [](Vm& v, CallContext& c) {
        // Replaces the flags object rather than changing it, so a copy made earlier keeps the
        // object it shared.
        if (Object* self = c.thisValue.AsObject()) v.Set(self, "builtInItems", Value::Obj(BuiltInItems(v, false)));
        return Value();
    }, kMenuFlags);
}

// --- FileReference and FileReferenceList: browsing asks the host for a file dialog;
// nothing is downloaded or uploaded ---

// A file-type list is an array of {description, extension} with both non-empty.
bool ValidTypeList(Vm& vm, const Value& list) {
    // An undefined list means no filter and is allowed.
    if (list.IsUndefined()) return true;
    ArrayObject* a = list.AsObject() ? list.AsObject()->AsArray() : nullptr;
    // Otherwise it must be a non-empty array in which every entry has both fields non-empty; null
    // or undefined fields fail, and any other value is stringified.
    if (!a || a->Length() <= 0) return false;
    for (const Value& entry : a->Values()) {
        for (const char* field : {"description", "extension"}) {
            Value v = vm.GetValueMember(entry, field);
            if (v.IsNullish() || vm.ToString(v).empty()) return false;
        }
    }
    return true;
}

FileDialogRequest DialogFor(Vm& vm, const Value& list, bool multiple) {
    FileDialogRequest request;
    request.multiple = multiple;
    // Only an array contributes filters; with the undefined list browse allows, the request has
    // none.
    if (ArrayObject* a = list.AsObject() ? list.AsObject()->AsArray() : nullptr)
        for (const Value& entry : a->Values())
            request.filters.emplace_back(vm.ToString(vm.GetValueMember(entry, "description")),
                                         vm.ToString(vm.GetValueMember(entry, "extension")));
    return request;
}

// What a chosen file shows a script; the creator is a Mac file's, which none has here.
void Describe(Vm& vm, Object* ref, const ChosenFile& file) {
    // Only name, type and size are set.
    vm.Set(ref, "name", Str(file.name));
    vm.Set(ref, "type", Str(file.type));
    vm.Set(ref, "size", Value::Number(file.size));
}

void InstallFileReference(Vm& vm) {
    Object* package = Package(vm, "flash.net");
    Object* broadcaster = vm.Get(vm.Global(), "AsBroadcaster").AsObject();
    // Both classes are built the same way in flash.net; the list variant differs only in asking
    // for several files.
    for (const char* className : {"FileReference", "FileReferenceList"}) {
        const bool multiple = std::string_view(className) == "FileReferenceList";
        Object* proto = vm.NewObject();
        vm.Class(className, [](Vm& v, CallContext& c) {
            // Each instance starts with an empty listener list, unlike MovieClipLoader, which
            // lists itself.
            if (Object* self = c.thisValue.AsObject()) self->Define("_listeners", Value::Obj(v.NewArray()));
            return Value();
        }, proto, package);
        for (const char* name : {"addListener", "removeListener", "broadcastMessage"})
            if (broadcaster) proto->Define(name, vm.Get(broadcaster, name), kHidden);
        vm.Method(proto, "browse", [multiple](Vm& v, CallContext& c) {
            Object* self = c.thisValue.AsObject();
            // An invalid type list returns false without asking the host.
            if (!self || !ValidTypeList(v, c.Arg(0))) return Value::Bool(false);
            // The choice arrives later through FileDialogClosed.
            v.OpenFileDialog(self, DialogFor(v, c.Arg(0), multiple));
            return Value::Bool(true);
        }, kHidden);
    }
    // download, upload and cancel go only on the single-file prototype, found again through the
    // package.
    Object* fileProto = vm.Get(vm.Get(package, "FileReference").AsObject(), "prototype").AsObject();
    // No transfer is ever made: download and upload return false.
    for (const char* name : {"download", "upload"})
        vm.Method(fileProto, name, [](Vm&, CallContext&) { return Value::Bool(false); }, kHidden);
    vm.Method(fileProto, "cancel", [](Vm&, CallContext&) { return Value(); }, kHidden);
}

}  // namespace

void Vm::OpenFileDialog(Object* asker, const FileDialogRequest& request) {
    const uint32_t id = m_host.ShowFileDialog(request);
    // Id 0 means the host showed no dialog; listeners hear onCancel at once, with the asker as
    // argument, before browse returns.
    if (id == 0) {
        Value args[] = {Str("onCancel"), Value::Obj(asker)};
        CallMethod(Value::Obj(asker), "broadcastMessage", args);
        return;
    }
    // Remembers who asked and whether several files were wanted, keyed by the host's dialog id.
    m_fileDialogs[id] = {asker, request.multiple};
}

void Vm::FileDialogClosed(uint32_t dialog, std::optional<std::vector<ChosenFile>> files) {
    auto it = m_fileDialogs.find(dialog);
    // Unknown or already closed dialogs are ignored.
    if (it == m_fileDialogs.end()) return;
    const FileDialogWait wait = it->second;
    // Removed before script runs, so a browse from a handler can open a new dialog without
    // clashing.
    m_fileDialogs.erase(it);
    Guarded([&] {
        const Value self = Value::Obj(wait.asker);
        // No answer at all and an empty choice both count as cancelling.
        if (!files || files->empty()) {
            Value args[] = {Str("onCancel"), self};
            CallMethod(self, "broadcastMessage", args);
            return;
        }
        if (wait.multiple) {
            // A list gets one FileReference per file.
            Object* package = Package(*this, "flash.net");
            ArrayObject* list = NewArray();
            for (const ChosenFile& file : *files) {
                // Each new FileReference is built through the flash.net constructor, so it gets
                // its own listener list.
                Value ref = Construct(Get(package, "FileReference").AsObject(), {});
                if (Object* o = ref.AsObject()) Describe(*this, o, file);
                list->Push(ref);
            }
            Set(wait.asker, "fileList", Value::Obj(list));
        } else {
            // A single-file browse describes the asker itself with the first chosen file; any
            // further files are ignored.
            Describe(*this, wait.asker, files->front());
        }
        // onSelect goes out after the properties are set, so listeners can read them.
        Value args[] = {Str("onSelect"), self};
        CallMethod(self, "broadcastMessage", args);
    });
}

void InstallNetBuiltins(Vm& vm) {
    InstallExternalInterface(vm);
    InstallNetConnection(vm);
    InstallLocalConnection(vm);
    InstallMovieClipLoader(vm);
    InstallContextMenu(vm);
    InstallFileReference(vm);
    // A movie played from disk, as the standalone player runs it.
    Value system = vm.Get(vm.Global(), "System");
    Object* security = system.AsObject() ? vm.Get(system.AsObject(), "security").AsObject() : nullptr;
    // Set only where System.security exists, read-only and hidden.
    if (security) security->Define("sandboxType", Str("localWithFile"), kHidden | kReadOnly);
    // Clips and buttons show the hand cursor by default; missing prototypes are skipped.
    for (Object* proto : {vm.Protos().movieClip, vm.Protos().button})
        if (proto) proto->Define("useHandCursor", Value::Bool(true), kDontEnum);
}

}  // namespace velmora::avm1
