/*
 * Stores an object's properties as slots kept in insertion order, with two indexes over them: a
 * dense table for names that are array indices, holding slot+1 with 0 for a hole, and a map for
 * every other name. Lookup, insertion and deletion keep one rule: an index name below the table's
 * size is only ever in the table, and any other name is only ever in the map. Lookups before
 * version 7 fall back to a case-folding scan. ArrayObject keeps its own length and trims element
 * slots to it. ClipObject answers path names, children and display properties from the display
 * host while its clip is live.
 */
#include "engine/avm1/object.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/avm1/vm.h"

namespace velmora::avm1 {

// Each flag hides the property below a given version, and kIgnoreSwf6 hides it at exactly 6; for
// example kOnlySwf7Up at version 6 gives false, and a property with no flags is always visible.
bool VisibleInVersion(uint16_t flags, int swfVersion) {
    if ((flags & kOnlySwf6Up) && swfVersion < 6) return false;
    if ((flags & kIgnoreSwf6) && swfVersion == 6) return false;
    if ((flags & kOnlySwf7Up) && swfVersion < 7) return false;
    if ((flags & kOnlySwf8Up) && swfVersion < 8) return false;
    if ((flags & kOnlySwf9Up) && swfVersion < 9) return false;
    if ((flags & kOnlySwf10Up) && swfVersion < 10) return false;
    return true;
}

namespace {

bool HasLetters(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x80 || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) return true;
    return false;
}

}  // namespace

// Returns the slot position, or the slot count for not found. An index name below the table's size
// is answered by the table alone, with 0 meaning a hole, because such names are never in the map.
size_t Object::IndexOf(std::string_view name, int swfVersion) const {
    if (int64_t n = ArrayIndexOf(name); n >= 0 && static_cast<uint64_t>(n) < m_byNumber.size()) {
        uint32_t slot = m_byNumber[static_cast<size_t>(n)];
        return slot ? slot - 1 : m_slots.size();
    }
    auto it = m_index.find(std::string(name));
    if (it != m_index.end()) return it->second;
    // Only letters fold, so a name without any (every array index) has no other spelling.
    if (swfVersion < 7 && HasLetters(name)) {
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (NamesEqual(m_slots[i].name, name, false)) return i;
    }
    return m_slots.size();
}

// Numbers past the table are looked up through their decimal name; version 7 is enough because
// digits never fold.
size_t Object::SlotOfNumber(uint32_t n) const {
    if (n < m_byNumber.size()) return m_byNumber[n] ? m_byNumber[n] - 1 : m_slots.size();
    return IndexOf(IndexName(n), 7);
}

// Trace: with a table of size 3 and the map holding "4" and "5", indexing "3" appends it, then
// moves "4" and then "5" out of the map, leaving a table of size 6 and neither name in the map.
void Object::IndexSlot(size_t slot) {
    const std::string& name = m_slots[slot].name;
    int64_t n = ArrayIndexOf(name);
    if (n < 0 || static_cast<uint64_t>(n) > m_byNumber.size()) {
        m_index.emplace(name, slot);
        return;
    }
    if (static_cast<uint64_t>(n) < m_byNumber.size()) {
        m_byNumber[static_cast<size_t>(n)] = static_cast<uint32_t>(slot + 1);
        return;
    }
    // The next number: the table grows, taking over the numbers after it that the map held.
    m_byNumber.push_back(static_cast<uint32_t>(slot + 1));
    for (auto it = m_index.find(IndexName(static_cast<int64_t>(m_byNumber.size()))); it != m_index.end();
         it = m_index.find(IndexName(static_cast<int64_t>(m_byNumber.size())))) {
        m_byNumber.push_back(static_cast<uint32_t>(it->second + 1));
        m_index.erase(it);
    }
}

// Example: slots "0" and "7" give the table [1, 0] and put "7" in the map.
void Object::Reindex() {
    m_index.clear();
    // Numbers below the slot count go in the table (holes as 0), so it never outgrows the slots.
    m_byNumber.assign(m_slots.size(), 0);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        int64_t n = ArrayIndexOf(m_slots[i].name);
        if (n >= 0 && static_cast<uint64_t>(n) < m_byNumber.size()) {
            m_byNumber[static_cast<size_t>(n)] = static_cast<uint32_t>(i + 1);
        } else {
            m_index.emplace(m_slots[i].name, i);
        }
    }
}

// The table keeps its size; the emptied entry becomes a hole that IndexOf reports as not found.
void Object::UnindexSlot(size_t slot) {
    int64_t n = ArrayIndexOf(m_slots[slot].name);
    if (n >= 0 && static_cast<uint64_t>(n) < m_byNumber.size()) {
        m_byNumber[static_cast<size_t>(n)] = 0;
    } else {
        m_index.erase(m_slots[slot].name);
    }
}

// A property hidden at this version reads as absent, even though its slot is still there.
Property* Object::FindOwn(std::string_view name, int swfVersion) {
    size_t i = IndexOf(name, swfVersion);
    if (i == m_slots.size() || !VisibleInVersion(m_slots[i].flags, swfVersion)) return nullptr;
    return &m_slots[i];
}

// A slot found by name, including a case-folded match before version 7, keeps its stored name,
// flags and accessors; only its value changes. A new name is appended and indexed.
Property& Object::SetOwn(std::string_view name, Value value, int swfVersion) {
    size_t i = IndexOf(name, swfVersion);
    if (i < m_slots.size()) {
        m_slots[i].value = std::move(value);
        return m_slots[i];
    }
    m_slots.push_back(Property{std::string(name), std::move(value)});
    IndexSlot(m_slots.size() - 1);
    return m_slots.back();
}

// Version 7 makes the match exact; accessors are cleared and the flags are replaced, not merged.
Property& Object::Define(std::string_view name, Value value, uint16_t flags) {
    Property& p = SetOwn(name, std::move(value), 7);
    p.getter = p.setter = nullptr;
    p.flags = flags;
    return p;
}

// Returns false for a missing name or a kDontDelete slot. Erasing moves every later slot down by
// one, so both indexes are rebuilt unless the slot was the last.
bool Object::DeleteOwn(std::string_view name, int swfVersion) {
    size_t i = IndexOf(name, swfVersion);
    if (i == m_slots.size() || (m_slots[i].flags & kDontDelete)) return false;
    UnindexSlot(i);
    m_slots.erase(m_slots.begin() + static_cast<std::ptrdiff_t>(i));
    // Removing the newest slot (an array's pop) leaves the other positions as they are.
    if (i < m_slots.size()) Reindex();
    return true;
}

// kDontDelete slots survive whatever the predicate says; the survivors keep their order, and the
// indexes are rebuilt only if something was removed.
void Object::DeleteOwnIf(const std::function<bool(const Property&)>& match) {
    auto kept = std::remove_if(m_slots.begin(), m_slots.end(),
                               [&](const Property& p) { return !(p.flags & kDontDelete) && match(p); });
    if (kept == m_slots.end()) return;
    m_slots.erase(kept, m_slots.end());
    Reindex();
}

// Appends every object this one refers to directly: prototype, internal value, attached data,
// property values, getters, setters and watcher callbacks and data; the same object may be
// appended more than once.
void Object::TraceRefs(std::vector<Object*>& out) const {
    if (m_proto) out.push_back(m_proto);
    if (m_internal.AsObject()) out.push_back(m_internal.AsObject());
    if (m_data) m_data->TraceRefs(out);
    for (const Property& p : m_slots) {
        if (p.value.AsObject()) out.push_back(p.value.AsObject());
        if (p.getter) out.push_back(p.getter);
        if (p.setter) out.push_back(p.setter);
    }
    for (const Watcher& w : m_watchers) {
        if (w.callback) out.push_back(w.callback);
        if (w.userData.AsObject()) out.push_back(w.userData.AsObject());
    }
}

// Adds each object on the captured scope chain and the base clip to the base object's references.
void FunctionObject::TraceRefs(std::vector<Object*>& out) const {
    Object::TraceRefs(out);
    for (const Scope* s = m_scope.get(); s; s = s->parent.get())
        if (s->object) out.push_back(s->object);
    if (m_baseClip) out.push_back(m_baseClip);
}

// --- arrays ---

bool ParseArrayIndex(std::string_view name, int32_t& index) {
    // Accepts an optional '-' followed by decimal digits only; spaces, '+' and an empty string
    // fail, and leading zeros pass. "4294967295" becomes -1 and "4294967296" becomes 0.
    bool negative = !name.empty() && name[0] == '-';
    if (negative) name.remove_prefix(1);
    if (name.empty()) return false;
    uint32_t v = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint32_t>(c - '0');  // wraps like the player's 32-bit parse
    }
    index = static_cast<int32_t>(negative ? 0u - v : v);
    return true;
}

std::string IndexName(int64_t index) { return std::to_string(index); }

namespace {

// Lengths and indices wrap at 32 bits.
int32_t Wrap(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n)); }

// The element index of a slot: its name is the canonical spelling of 0..2^31-1.
int64_t ElementIndex(const Property& p) {
    int64_t i = ArrayIndexOf(p.name);
    // Names above INT32_MAX are not elements, so SetLength and Values ignore them.
    return i <= INT32_MAX ? i : -1;
}

}  // namespace

// The new length is stored even when negative, and only element slots in [max(n, 0), old length)
// are dropped; growing removes nothing. A small cut deletes names from the highest down, so each
// deleted slot tends to be the last and needs no Reindex. Example: with 100 slots, cutting 10 to 5
// drops 5 ≤ 13 names one by one, and cutting 1000 to 0 takes one pass.
void ArrayObject::SetLength(int32_t n) {
    const int64_t from = std::max(n, 0), to = m_length;
    m_length = n;
    if (from >= to) return;
    // Few names to drop (pop, a small cut): look each up; otherwise one pass over the slots.
    if (static_cast<uint64_t>(to - from) <= Slots().size() / 8 + 1) {
        for (int64_t i = to - 1; i >= from; --i) DeleteOwn(IndexName(i), 7);
        return;
    }
    DeleteOwnIf([&](const Property& p) {
        int64_t i = ElementIndex(p);
        return i >= from && i < to;
    });
}

// Only a parsed index at or above the length grows it, to index+1; negative indices never do.
void ArrayObject::NoteAssignment(std::string_view name) {
    int32_t index = 0;
    if (ParseArrayIndex(name, index) && index >= m_length) SetLength(Wrap(int64_t{index} + 1));
}

void ArrayObject::Push(Value v) {
    // The length moves first, so the slot's index is the old length.
    const int32_t index = m_length;
    SetLength(Wrap(int64_t{index} + 1));
    SetOwn(IndexName(index), std::move(v), 7);
}

// Holes come out as default Values. When the length exceeds the slot count by more than 65536, the
// vector stops after the last present element: length 1000000 with elements 0 and 5 gives 6
// values.
std::vector<Value> ArrayObject::Values() const {
    constexpr int64_t kHoleSlack = 65536;
    int64_t n = std::max(m_length, 0);
    if (n > static_cast<int64_t>(Slots().size()) + kHoleSlack) {
        int64_t last = -1;
        for (const Property& p : Slots())
            if (int64_t i = ElementIndex(p); i < n) last = std::max(last, i);
        n = last + 1;
    }
    std::vector<Value> out(static_cast<size_t>(n));
    for (const Property& p : Slots())
        if (int64_t i = ElementIndex(p); i >= 0 && i < n) out[static_cast<size_t>(i)] = p.value;
    return out;
}

// Clearing to length 0 first leaves the new values at indices 0 to size-1.
void ArrayObject::Assign(std::vector<Value> values) {
    SetLength(0);
    for (Value& v : values) Push(std::move(v));
}

bool ArrayObject::GetNative(Vm& vm, std::string_view name, Value& out) {
    // length is answered natively with no slot, and its case rule follows the VM.
    if (!NamesEqual(name, "length", vm.CaseSensitive())) return false;
    out = Value::Number(m_length);
    return true;
}

bool ArrayObject::SetNative(Vm& vm, std::string_view name, const Value& v) {
    if (!NamesEqual(name, "length", vm.CaseSensitive())) return false;
    // Any value is cut to a 32-bit integer, and a negative result is stored as the length as it
    // stands.
    SetLength(vm.ToInt32(v));
    return true;
}

bool ArrayObject::HasNative(Vm& vm, std::string_view name) { return NamesEqual(name, "length", vm.CaseSensitive()); }

// --- display objects ---

namespace {

// The order must match ClipProp, because ClipPropIndex returns a position that is cast to ClipProp
// and ClipPropName indexes this table.
constexpr std::string_view kClipPropNames[kClipPropCount] = {
    "_x", "_y", "_xscale", "_yscale", "_currentframe", "_totalframes", "_alpha", "_visible",
    "_width", "_height", "_rotation", "_target", "_framesloaded", "_name", "_droptarget", "_url",
    "_highquality", "_focusrect", "_soundbuftime", "_quality", "_xmouse", "_ymouse",
};

Value FromHost(const HostValue& v) {
    switch (v.kind) {
    case HostValue::Kind::Number: return Value::Number(v.number);
    case HostValue::Kind::String: return Value::String(v.text);
    // A host boolean is carried in the number field, and any nonzero value is true.
    case HostValue::Kind::Boolean: return Value::Bool(v.number != 0);
    case HostValue::Kind::Null: return Value::Null();
    case HostValue::Kind::Undefined: break;
    }
    return {};
}

}  // namespace

int ClipPropIndex(std::string_view name) {
    // Case-insensitive linear search; -1 when the name is not a display property.
    for (int i = 0; i < kClipPropCount; ++i)
        if (NamesEqual(kClipPropNames[i], name, false)) return i;
    return -1;
}

std::string_view ClipPropName(ClipProp prop) { return kClipPropNames[static_cast<int>(prop)]; }

std::string_view ClipObject::TypeOf() const {
    return m_displayKind == ClipKind::MovieClip ? "movieclip" : "object";
}

namespace {

// What a script value sets a display property to; nothing when the player keeps the old
// value. Undefined, null and whatever reads as NaN leave a number alone (an object's
// valueOf runs first), except that _focusrect takes any object for false unasked.
std::optional<HostValue> PropertyInput(Vm& vm, ClipProp p, const Value& v) {
    // Name and Quality always take text, even from undefined. Example: setting _x to "abc" gives
    // NaN, so nothing is returned and _x is unchanged.
    if (p == ClipProp::Name || p == ClipProp::Quality) return HostValue::String(vm.ToString(v));
    if (v.IsNullish()) return std::nullopt;
    if (p == ClipProp::FocusRect && v.IsObject()) return HostValue::Number(0);
    const double n = vm.ToNumber(v);
    if (std::isnan(n)) return std::nullopt;
    return HostValue::Number(n);
}

}  // namespace

Value ClipObject::DisplayProperty(Vm& vm, ClipProp p) {
    DisplayHost* display = vm.Display();
    ClipId clip = vm.LiveClip(this);
    // Without a display or a live clip every display property reads undefined; _target is built by
    // the VM instead of being asked of the host.
    if (!display || !clip) return {};
    if (p == ClipProp::Target) return Value::String(vm.SlashTargetPath(clip));
    Value out = FromHost(display->GetProperty(clip, p));
    // SWF 5 movies read _focusrect as a number.
    if (p == ClipProp::FocusRect && vm.Version() <= 5) return Value::Number(out.IsBool() && out.AsBool() ? 1 : 0);
    return out;
}

void ClipObject::SetDisplayProperty(Vm& vm, ClipProp p, const Value& v) {
    DisplayHost* display = vm.Display();
    ClipId clip = vm.LiveClip(this);
    if (!display || !clip) return;
    if (std::optional<HostValue> input = PropertyInput(vm, p, v)) display->SetProperty(clip, p, *input);
}

// _root, _parent, _global and _levelN come before children of the same name; a level
// that is not there reads as undefined, hiding any prototype's value.
bool ClipObject::GetPathProperty(Vm& vm, ClipId clip, std::string_view name, Value& out) {
    // Only GetNative calls this, after checking display and clip, so display is not null here.
    DisplayHost* display = vm.Display();
    if (NamesEqual(name, "_parent", false)) {
        ClipId parent = display->Parent(clip);
        out = parent ? Value::Obj(vm.ObjectForClip(parent)) : Value();
        return true;
    }
    // A clip's own variable may hide _global, a prototype's may not.
    if (NamesEqual(name, "_global", false)) {
        out = Value::Obj(vm.Global());
        return true;
    }
    if (NamesEqual(name, "_root", false)) {
        out = Value::Obj(vm.RootOf(this));
        return true;
    }
    if (std::optional<int32_t> level = LevelNumberOf(name, vm.CaseSensitive())) {
        // A negative level, or a level the host lacks, reads as undefined but still counts as
        // handled.
        ClipId id = *level >= 0 ? display->Level(*level) : kNoClip;
        out = id ? Value::Obj(vm.ObjectForClip(id)) : Value();
        return true;
    }
    return false;
}

// After the clip's own variables: path names, then children, then display properties
// (whose names never depend on case), then a text field's or button's own properties.
bool ClipObject::GetNative(Vm& vm, std::string_view name, Value& out) {
    DisplayHost* display = vm.Display();
    ClipId clip = vm.LiveClip(this);
    // A removed clip has no native names, so lookups fall through to ordinary properties.
    if (!display || !clip) return false;
    // Only names starting with '_' can be path names or display properties; a child's name can be
    // anything.
    const bool underscored = !name.empty() && name[0] == '_';
    if (underscored && GetPathProperty(vm, clip, name, out)) return true;
    if (ClipId child = display->ChildByName(clip, name, vm.CaseSensitive())) {
        out = Value::Obj(vm.ObjectForClip(child));
        return true;
    }
    if (int prop = underscored ? ClipPropIndex(name) : -1; prop >= 0) {
        out = DisplayProperty(vm, static_cast<ClipProp>(prop));
        return true;
    }
    // Only text fields and buttons pass unknown names on to the host.
    if (m_displayKind != ClipKind::MovieClip) {
        HostValue hv;
        if (display->GetNativeProperty(clip, name, hv)) {
            out = FromHost(hv);
            return true;
        }
    }
    return false;
}

bool ClipObject::SetNative(Vm& vm, std::string_view name, const Value& v) {
    DisplayHost* display = vm.Display();
    ClipId clip = vm.LiveClip(this);
    if (!display || !clip) return false;
    // Assignment never reaches children or path names, only display properties and host
    // properties.
    if (int prop = !name.empty() && name[0] == '_' ? ClipPropIndex(name) : -1; prop >= 0) {
        SetDisplayProperty(vm, static_cast<ClipProp>(prop), v);
        return true;
    }
    if (m_displayKind != ClipKind::MovieClip) {
        HostValue hv;
        switch (v.Type()) {
        case ValueType::Number: hv = HostValue::Number(v.AsNumber()); break;
        case ValueType::Boolean: hv = HostValue::Boolean(v.AsBool()); break;
        case ValueType::Undefined: break;
        case ValueType::Null: hv = HostValue::Null(); break;
        default: hv = HostValue::String(vm.ToString(v)); break;
        }
        // False lets the caller store the value as an ordinary property.
        if (display->SetNativeProperty(clip, name, hv)) return true;
    }
    return false;
}

// Reuses GetNative, so children, path names and host properties all count; the value read is
// thrown away.
bool ClipObject::HasNative(Vm& vm, std::string_view name) {
    Value ignored;
    return GetNative(vm, name, ignored);
}

void ClipObject::NativeKeys(Vm& vm, std::vector<std::string>& keys) {
    DisplayHost* display = vm.Display();
    ClipId clip = vm.LiveClip(this);
    if (!display || !clip) return;
    // Only named children are listed; display properties and path names are not enumerated.
    for (ClipId child : display->Children(clip)) {
        HostValue name = display->GetProperty(child, ClipProp::Name);
        if (!name.text.empty()) keys.push_back(name.text);
    }
}

}  // namespace velmora::avm1
