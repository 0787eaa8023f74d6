// Display objects as script objects: identity, paths and path resolution.
#include <string>

#include "engine/avm1/vm.h"

namespace velmora::avm1 {

// Returns the one script object kept per clip, making it on first request with the prototype for
// the clip's kind. Without a display the kind is taken as a movie clip. The object stays cached in
// m_clipObjects until ClipRemoved, so repeated calls give the same identity. A null id gives
// nullptr.
ClipObject* Vm::ObjectForClip(ClipId clip) {
    if (!clip) return nullptr;
    auto it = m_clipObjects.find(clip);
    if (it != m_clipObjects.end()) return it->second;
    ClipKind kind = m_display ? m_display->Kind(clip) : ClipKind::MovieClip;
    Object* proto = kind == ClipKind::Button      ? m_protos.button
                    : kind == ClipKind::TextField ? m_protos.textField
                                                  : m_protos.movieClip;
    auto* obj = Make<ClipObject>(proto, clip);
    obj->SetDisplayKind(kind);
    m_clipObjects.emplace(clip, obj);
    return obj;
}

// Never creates an object. It walks the prototype chain and stops at the first own property of
// that name visible to this version; the answer is whether that nearest property is a non-virtual
// value holding a function, so a nearer non-function hides a function further up.
bool Vm::HasClipMethod(ClipId clip, std::string_view name) {
    auto it = m_clipObjects.find(clip);
    if (it == m_clipObjects.end()) return false;
    for (Object* o = it->second; o; o = o->Proto()) {
        if (const Property* p = o->FindOwn(name, m_version))
            return !p->IsVirtual() && p->value.AsObject() && p->value.AsObject()->AsFunction();
    }
    return false;
}

// Only sets the prototype and constructor links; ConstructClip runs the constructor as a separate
// step.
void Vm::LinkClipToClass(ClipId clip, FunctionObject* ctor) {
    ClipObject* obj = ObjectForClip(clip);
    if (obj && ctor) Guarded([&] { LinkToClass(obj, ctor); });
}

// Nothing to run counts as Completed; otherwise the guarded call's status, with the clip object as
// this and no arguments.
RunStatus Vm::ConstructClip(ClipId clip, FunctionObject* ctor) {
    ClipObject* obj = ObjectForClip(clip);
    if (!obj || !ctor) return RunStatus::Completed;
    return Guarded([&] { Call(ctor, Value::Obj(obj), {}); });
}

// A constructor whose prototype property is no object leaves the current prototype in place.
// __constructor__ is always defined, constructor only below version 7, neither enumerable.
void Vm::LinkToClass(ClipObject* obj, FunctionObject* ctor) {
    if (Object* proto = Get(ctor, "prototype").AsObject()) obj->SetProto(proto);
    obj->Define("__constructor__", Value::Obj(ctor), kDontEnum);
    if (m_version < 7) obj->Define("constructor", Value::Obj(ctor), kDontEnum);
}

// The props are copied after the class link and before the constructor runs, so the constructor
// sees them; nothing here is wrapped in Guarded.
void Vm::MakeInstance(ClipObject* obj, FunctionObject* ctor, Object* props) {
    if (ctor) LinkToClass(obj, ctor);
    if (props) {
        for (const std::string& key : EnumerableKeys(props)) Set(obj, key, Get(props, key));
    }
    if (ctor) Call(ctor, Value::Obj(obj), {});
}

void Vm::ClipRemoved(ClipId clip) {
    auto it = m_clipObjects.find(clip);
    if (it == m_clipObjects.end()) return;
    // The path is computed now, while the display still knows the clip's parent and name; after
    // the erase, ObjectForClip makes a fresh object for this id.
    it->second->Detach(TargetPath(clip));
    m_clipObjects.erase(it);
}

void Vm::FocusChanged(ClipId oldFocus, ClipId newFocus) {
    // Absent or dead clips become null, and null values skip their handler.
    auto value = [this](ClipId clip) {
        return clip && m_display && m_display->IsAlive(clip) ? Value::Obj(ObjectForClip(clip))
                                                             : Value::Null();
    };
    const Value oldValue = value(oldFocus), newValue = value(newFocus);
    Guarded([&] {
        if (!oldValue.IsNull()) CallMethod(oldValue, "onKillFocus", std::span<const Value>(&newValue, 1));
        if (!newValue.IsNull()) CallMethod(newValue, "onSetFocus", std::span<const Value>(&oldValue, 1));
        // Selection listeners get broadcastMessage("onSetFocus", old, new) after both clips' own
        // handlers.
        const Value args[3] = {Value::String("onSetFocus"), oldValue, newValue};
        if (m_protos.selection) CallMethod(Value::Obj(m_protos.selection), "broadcastMessage", args);
    });
}

// A bound object counts only while its clip is alive. An unbound one with a stored path is
// resolved again from the root, and the result counts only if it is a different clip object: after
// "_level0.box" is removed and a new "box" placed, the new clip's id comes back.
ClipId Vm::LiveClip(ClipObject* obj) {
    if (!obj || !m_display) return kNoClip;
    if (obj->Clip()) return m_display->IsAlive(obj->Clip()) ? obj->Clip() : kNoClip;
    if (obj->DeadPath().empty()) return kNoClip;
    Object* found = ResolvePath(nullptr, obj->DeadPath(), nullptr);
    ClipObject* live = found ? found->AsClip() : nullptr;
    return live && live != obj ? live->Clip() : kNoClip;
}

bool Vm::LeftDisplayList(Object* timeline) {
    ClipObject* clip = timeline ? timeline->AsClip() : nullptr;
    if (!clip || !m_display) return false;
    return !clip->Clip() || m_display->IsRemoved(clip->Clip());
}

// Only unbound clip objects with a stored path are redirected; everything else comes back
// unchanged.
Object* Vm::Redirect(Object* obj) {
    ClipObject* clip = obj ? obj->AsClip() : nullptr;
    if (!clip || clip->Clip() || clip->DeadPath().empty()) return obj;
    ClipId live = LiveClip(clip);
    return live ? ObjectForClip(live) : obj;
}

Object* Vm::RootObject() {
    if (m_display) {
        if (ClipId root = m_display->Level(0)) return ObjectForClip(root);
    }
    // Made once and reused while no level 0 exists.
    if (!m_rootFallback) m_rootFallback = NewObject();
    return m_rootFallback;
}

// Example: clip "b" inside "a" on level 0 gives "_level0.a.b". A parentless clip on no level
// 0..999 is named "_level0".
std::string Vm::TargetPath(ClipId clip) {
    if (!m_display || !clip) return {};
    ClipId parent = m_display->Parent(clip);
    if (!parent) {
        for (int level = 0; level < 1000; ++level)
            if (m_display->Level(level) == clip) return "_level" + std::to_string(level);
        return "_level0";
    }
    return TargetPath(parent) + "." + m_display->GetProperty(clip, ClipProp::Name).text;
}

// Example: "a" under level 0 gives "/a", its child "b" gives "/a/b"; other levels start with
// "_levelN", and unfound parentless clips fall back to "/".
std::string Vm::SlashTargetPath(ClipId clip) {
    if (!m_display || !clip) return {};
    ClipId parent = m_display->Parent(clip);
    if (!parent) {
        if (m_display->Level(0) == clip) return "/";
        for (int level = 1; level < 1000; ++level)
            if (m_display->Level(level) == clip) return "_level" + std::to_string(level);
        return "/";
    }
    std::string up = SlashTargetPath(parent);
    if (up != "/") up += "/";
    return up + m_display->GetProperty(clip, ClipProp::Name).text;
}

// A null, non-clip or dead object falls back to RootObject; a clip on level 1 gets level 1's
// object.
Object* Vm::RootOf(Object* obj) {
    ClipObject* clip = obj ? obj->AsClip() : nullptr;
    ClipId id = clip ? LiveClip(clip) : kNoClip;
    while (id && m_display->Parent(id)) id = m_display->Parent(id);
    return id ? ObjectForClip(id) : RootObject();
}

// Walks segment by segment from base or the root and returns nullptr as soon as one finds nothing.
// Separators are ':' and '/', and '.' until a slash is seen: "a.b" is two segments, "/a.b" is the
// single name "a.b" under the root.
Object* Vm::ResolvePath(Object* base, std::string_view path, Object* thisObj) {
    Object* current = base ? base : RootObject();
    // A leading slash starts at the root; from then on '.' no longer separates.
    bool slashes = false;
    if (!path.empty() && path[0] == '/') {
        current = RootOf(base);
        path.remove_prefix(1);
        slashes = true;
    }
    bool first = true;
    while (!path.empty()) {
        // Any run of colons separates like one: "a:::b" is "a:b", ":a" is "a".
        while (!path.empty() && path[0] == ':') path.remove_prefix(1);
        Object* next = nullptr;
        // ".." counts only as a whole segment, and its separator goes with it; "../" switches to
        // slash mode.
        if (path == ".." || path.starts_with("../") || path.starts_with("..:")) {
            if (path.size() > 2 && path[2] == '/') slashes = true;
            path.remove_prefix(std::min<size_t>(3, path.size()));
            ClipObject* clip = current->AsClip();
            ClipId id = clip ? LiveClip(clip) : kNoClip;
            ClipId parent = id ? m_display->Parent(id) : kNoClip;
            // Also taken when the current object is no live clip.
            if (!parent) return nullptr;  // above the root
            next = ObjectForClip(parent);
        } else {
            size_t end = 0;
            while (end < path.size() && path[end] != ':' && path[end] != '/' && (path[end] != '.' || slashes)) ++end;
            std::string_view segment = path.substr(0, end);
            if (end < path.size() && path[end] == '/') slashes = true;
            // Drops the segment and its separator, or just the segment at the end.
            path.remove_prefix(std::min(end + 1, path.size()));
            // Only the first segment may be special; "this" follows the VM's case rule and "_root"
            // and "_global" ignore case, but "this" and "_root" need a thisObj.
            if (first && thisObj && NamesEqual(segment, "this", CaseSensitive())) {
                next = thisObj;
            } else if (first && thisObj && NamesEqual(segment, "_root", false)) {
                next = RootOf(base);
            } else if (first && NamesEqual(segment, "_global", false)) {
                next = m_global;
            } else {
                // A child clip wins over a variable of the same name.
                ClipObject* clip = current->AsClip();
                ClipId id = clip && m_display ? LiveClip(clip) : kNoClip;
                ClipId child = id ? m_display->ChildByName(id, segment, CaseSensitive()) : kNoClip;
                // A property that is no object ends resolution with nullptr.
                next = child ? ObjectForClip(child) : Get(current, segment).AsObject();
            }
        }
        first = false;
        if (!next) return nullptr;
        current = next;
    }
    return current;
}

}  // namespace velmora::avm1
