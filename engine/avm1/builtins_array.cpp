// Array. The methods work on any object: they read and write `length` and the
// element properties "0", "1"... the way the player does, so a script subclass or
// a plain object borrowing them behaves like an array.
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "engine/avm1/builtins.h"
#include "engine/avm1/case_map.h"

namespace velmora::avm1 {

namespace {

enum SortFlag : int { kCaseInsensitive = 1, kDescending = 2, kUniqueSort = 4, kReturnIndexedArray = 8, kNumeric = 16 };

// Beyond this many holes past the elements present, a method walks only the
// elements that exist: a script's length is not an allocation size.
constexpr int64_t kHoleSlack = 65536;
// A join longer than this stops the script, as the player would run out of memory.
constexpr size_t kMaxJoinBytes = 64u << 20;

int32_t Wrap(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n)); }

struct Entry {
    int64_t index;
    Value value;
};

// Length and element access of the object a method runs on.
class ArrayView {
public:
    ArrayView(Vm& vm, Object* obj) : m_vm(vm), m_obj(obj), m_array(obj->AsArray()) {}

    int32_t Length() { return m_array ? m_array->Length() : m_vm.ToInt32(m_vm.Get(m_obj, "length")); }
    void SetLength(int64_t n) { m_vm.Set(m_obj, "length", Value::Number(Wrap(n))); }

    // An element is the stored value of an own property (a getter is not run); a
    // missing one an array reads through its prototypes (never __resolve).
    Value Element(int64_t i) {
        m_vm.CountActions(1);
        std::string name = IndexName(i);
        if (Property* p = m_obj->FindOwn(name, m_vm.Version())) return p->value;
        if (!m_array || !m_obj->Proto()) return {};
        return m_vm.GetFrom(m_obj->Proto(), name, Value::Obj(m_obj), nullptr, false);
    }
    void SetElement(int64_t i, const Value& v) {
        m_vm.CountActions(1);
        m_vm.Set(m_obj, IndexName(i), v);
    }

    // The elements in [from, to), ascending. Holes come as undefined elements,
    // unless the range is far larger than the object: then only those present.
    std::vector<Entry> Collect(int64_t from, int64_t to) {
        std::vector<Entry> out;
        if (from >= to) return out;
        if (Dense(to - from)) {
            out.reserve(static_cast<size_t>(to - from));
            const int32_t length = m_array ? m_array->Length() : -1;
            if (auto run = from >= 0 && to <= length ? PlainRun(0, length) : std::nullopt) {
                m_vm.CountActions(static_cast<uint64_t>(to - from));
                for (int64_t i = from; i < to; ++i) out.push_back({i, m_obj->Slots()[*run + static_cast<size_t>(i)].value});
                return out;
            }
            for (int64_t i = from; i < to; ++i) out.push_back({i, Element(i)});
            return out;
        }
        for (int64_t i : PresentIndices(from, to)) out.push_back({i, Element(i)});
        return out;
    }

    // Replaces the elements in [from, length) by `entries`, written in their order,
    // then sets the length: first deleted (DontDelete ones stay where they are),
    // then assigned (ReadOnly ones keep their value), as the player rewrites an array.
    void Rewrite(int64_t from, int32_t length, const std::vector<Entry>& entries, int64_t newLength) {
        if (!RewriteInPlace(from, length, entries)) RewriteBySteps(from, length, entries);
        SetLength(newLength);
    }

    // splice on the usual array (see RewriteInPlace): the values after the cut slide
    // within their slots and only the end of the run grows or shrinks, which leaves
    // the same slots as deleting and assigning them again.
    bool SpliceInPlace(int64_t start, int64_t count, std::span<const Value> inserted, int32_t length) {
        auto run = PlainRun(0, length);
        if (!run || start < 0 || count < 0 || start + count > length || PrototypesHaveIndexAccessors()) return false;
        const auto added = static_cast<int64_t>(inserted.size());
        const int64_t newLength = int64_t{length} - count + added;
        if (newLength > INT32_MAX) return false;
        m_vm.CountActions(static_cast<uint64_t>(length - start + added));
        auto at = [&](int64_t i) -> Value& { return m_obj->Slots()[*run + static_cast<size_t>(i)].value; };
        if (added < count) {
            for (int64_t i = start + added; i < newLength; ++i) at(i) = std::move(at(i + count - added));
            for (int64_t i = length - 1; i >= newLength; --i) m_obj->DeleteOwn(IndexName(i), 7);
        } else if (added > count) {
            for (int64_t i = length; i < newLength; ++i) {
                if (m_array) m_array->NoteAssignment(IndexName(i));
                m_obj->SetOwn(IndexName(i), Value(), 7);
            }
            for (int64_t i = newLength - 1; i >= start + added; --i) at(i) = std::move(at(i - added + count));
        }
        for (int64_t k = 0; k < added; ++k) at(start + k) = inserted[static_cast<size_t>(k)];
        SetLength(newLength);
        return true;
    }

private:
    bool Dense(int64_t span) const { return span <= static_cast<int64_t>(m_obj->Slots().size()) + kHoleSlack; }

    void RewriteBySteps(int64_t from, int32_t length, const std::vector<Entry>& entries) {
        m_vm.CountActions(m_obj->Slots().size() / 16);
        m_obj->DeleteOwnIf([&](const Property& p) {
            int64_t i = ArrayIndexOf(p.name);
            return i >= from && i < length;
        });
        for (const Entry& e : entries)
            if (e.index >= 0 && e.index <= INT32_MAX) SetElement(e.index, e.value);
    }

    // The usual array: its elements from..length-1 are its newest slots, in index
    // order, plain (no flags, no getters), nobody watches and no prototype has an
    // index setter. Deleting and assigning ascending entries would rebuild the very
    // same slots, so only the values move and the run grows or shrinks at its end.
    bool RewriteInPlace(int64_t from, int32_t length, const std::vector<Entry>& entries) {
        if (from + static_cast<int64_t>(entries.size()) > int64_t{INT32_MAX} + 1) return false;
        for (size_t k = 0; k < entries.size(); ++k)
            if (entries[k].index != from + static_cast<int64_t>(k)) return false;
        auto run = PlainRun(from, length);
        if (!run || PrototypesHaveIndexAccessors()) return false;
        const auto count = static_cast<size_t>(length - from);
        m_vm.CountActions(count + entries.size());
        std::vector<Property>& slots = m_obj->Slots();
        const size_t kept = std::min(entries.size(), count);
        for (size_t k = 0; k < kept; ++k) slots[*run + k].value = entries[k].value;
        for (int64_t i = length - 1; i >= from + static_cast<int64_t>(kept); --i) m_obj->DeleteOwn(IndexName(i), 7);
        for (size_t k = kept; k < entries.size(); ++k) {
            if (m_array) m_array->NoteAssignment(IndexName(entries[k].index));
            m_obj->SetOwn(IndexName(entries[k].index), entries[k].value, 7);
        }
        return true;
    }

    // Where the plain elements from..to-1 start when they are the newest slots, in
    // order, and nobody watches the object.
    std::optional<size_t> PlainRun(int64_t from, int64_t to) {
        const std::vector<Property>& slots = m_obj->Slots();
        if (from < 0 || to < from || to - from > static_cast<int64_t>(slots.size()) || !m_obj->Watchers().empty())
            return std::nullopt;
        const size_t start = slots.size() - static_cast<size_t>(to - from);
        for (size_t j = start; j < slots.size(); ++j) {
            const Property& p = slots[j];
            if (p.flags || p.IsVirtual() || m_obj->SlotOfNumber(static_cast<uint32_t>(from + static_cast<int64_t>(j - start))) != j)
                return std::nullopt;
        }
        return start;
    }

    bool PrototypesHaveIndexAccessors() const {
        int depth = 0;
        for (Object* o = m_obj->Proto(); o && depth < 256; o = o->Proto(), ++depth)
            for (const Property& p : o->Slots())
                if (p.IsVirtual() && ArrayIndexOf(p.name) >= 0) return true;
        return depth == 256;
    }

    std::vector<int64_t> PresentIndices(int64_t from, int64_t to) {
        std::vector<int64_t> out;
        for (const Property& p : m_obj->Slots())
            if (int64_t i = ArrayIndexOf(p.name); i >= from && i < to) out.push_back(i);
        std::sort(out.begin(), out.end());
        m_vm.CountActions(m_obj->Slots().size() / 16);
        return out;
    }

    Vm& m_vm;
    Object* m_obj;
    ArrayObject* m_array;
};

std::vector<Value> ValuesOf(const std::vector<Entry>& entries) {
    std::vector<Value> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.value);
    return out;
}

// Relative index as slice/splice read it.
int64_t ClampIndex(double v, int64_t length) {
    if (std::isnan(v)) return 0;
    double n = std::trunc(v);
    if (n < 0) n = std::max(0.0, static_cast<double>(length) + n);
    return static_cast<int64_t>(std::min(n, static_cast<double>(length)));
}

std::string Join(Vm& vm, Object* obj, const std::string& sep) {
    ArrayView view(vm, obj);
    std::string out;
    const int32_t length = view.Length();
    for (int64_t i = 0; i < length; ++i) {
        if (i) out += sep;
        out += vm.ToString(view.Element(i));
        if (out.size() > kMaxJoinBytes) throw ScriptAbort{};
    }
    return out;
}

std::u16string SortText(Vm& vm, const Value& v, bool caseInsensitive) {
    std::u16string s = Utf8ToUtf16(vm.ToString(v));
    if (caseInsensitive)
        for (char16_t& u : s) u = ToLowerUnit(u);
    return s;
}

int CompareValues(Vm& vm, const Value& a, const Value& b, int flags) {
    // NUMERIC orders two numbers by value (NaN last); anything else still as text.
    if ((flags & kNumeric) && a.IsNumber() && b.IsNumber()) {
        double x = a.AsNumber(), y = b.AsNumber();
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) - std::isnan(y);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    std::u16string x = SortText(vm, a, flags & kCaseInsensitive), y = SortText(vm, b, flags & kCaseInsensitive);
    return x < y ? -1 : x > y ? 1 : 0;
}

// The player's quicksort: the first element of a range is its pivot, the two
// ends are scanned towards each other and the pivot lands between the halves.
// Equal keys therefore end up in the player's (unstable) order, and a script
// comparator sees the same calls. Ranges wait on a heap stack, lower half first,
// so sorted input cannot exhaust the native stack; every index stays in bounds
// whatever the comparator answers. `compare` answers <0, 0 or >0.
template <class Compare>
void PlayerQuickSort(std::vector<size_t>& v, Compare compare) {
    std::vector<std::pair<size_t, size_t>> ranges{{0, v.size()}};  // [begin, end)
    while (!ranges.empty()) {
        auto [lo, hi] = ranges.back();
        ranges.pop_back();
        if (hi - lo < 2) continue;
        if (hi - lo == 2) {
            if (compare(v[lo], v[lo + 1]) > 0) std::swap(v[lo], v[lo + 1]);
            continue;
        }
        const size_t pivot = v[lo], last = hi - 1;
        size_t left = lo + 1, right = last;
        for (;;) {
            while (left < last && compare(pivot, v[left]) > 0) ++left;
            while (right > lo && compare(pivot, v[right]) <= 0) --right;
            if (left >= right) break;
            std::swap(v[left], v[right]);
        }
        std::swap(v[lo], v[right]);
        ranges.push_back({right + 1, hi});
        ranges.push_back({lo, right});
    }
}

// sortOn reads a field's own stored value: no prototype, no getter. A primitive
// element has no fields and is compared as itself.
Value SortField(Vm& vm, const Value& element, const std::string& field) {
    Object* o = element.AsObject();
    if (!o) return element;
    Property* p = o->FindOwn(field, vm.Version());
    return p ? p->value : Value();
}

struct SortKey {
    std::string field;
    int flags = 0;
};

// Shared by sort and sortOn. `flags` holds the DESCENDING/UNIQUESORT/RETURNINDEXEDARRAY
// choice; with fields, each field compares with its own flags and turns its own
// order round. sort orders ascending and reverses the result for DESCENDING.
Value SortBy(Vm& vm, Object* obj, int flags, Object* comparator, const std::vector<SortKey>& fields) {
    ArrayView view(vm, obj);
    const int32_t length = view.Length();
    std::vector<Entry> entries = view.Collect(0, length);
    std::vector<Value> items = ValuesOf(entries);
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto compare = [&](size_t ia, size_t ib) {
        vm.CountActions(1);
        const Value& x = items[ia];
        const Value& y = items[ib];
        if (comparator) {
            Value args[2] = {x, y};
            const double r = vm.ToNumber(vm.Call(comparator, Value(), args));
            return r < 0 ? -1 : r > 0 ? 1 : 0;  // NaN counts as equal
        }
        if (fields.empty()) return CompareValues(vm, x, y, flags);
        for (const SortKey& key : fields) {
            Value fx = SortField(vm, x, key.field), fy = SortField(vm, y, key.field);
            if (int r = CompareValues(vm, fx, fy, key.flags)) return (key.flags & kDescending) ? -r : r;
        }
        return 0;
    };
    PlayerQuickSort(order, compare);
    if (fields.empty() && (flags & kDescending)) std::reverse(order.begin(), order.end());
    if (flags & kUniqueSort)
        for (size_t i = 1; i < order.size(); ++i)
            if (compare(order[i - 1], order[i]) == 0) return Value::Number(0);
    if (flags & kReturnIndexedArray) {
        ArrayObject* result = vm.NewArray();
        for (size_t i : order) result->Push(Value::Number(static_cast<double>(entries[i].index)));
        return Value::Obj(result);
    }
    std::vector<Entry> sorted;
    sorted.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) sorted.push_back({static_cast<int64_t>(i), items[order[i]]});
    view.Rewrite(0, length, sorted, length);
    return Value::Obj(obj);
}

Value Sort(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj) return {};
    const Value& first = c.Arg(0);
    Object* comparator = first.AsObject() && first.AsObject()->AsFunction() ? first.AsObject() : nullptr;
    int flags = 0;
    if (comparator) {
        flags = ToInt32(NumberArg(vm, c, 1, 0));
    } else if (first.IsNumber()) {
        // Flags given twice: the second wins.
        flags = vm.ToInt32(c.Arg(1).IsNumber() ? c.Arg(1) : first);
    } else if (first.IsObject()) {
        return c.thisValue;  // not a comparator: left as it is
    } else if (!c.args.empty()) {
        return {};
    }
    return SortBy(vm, obj, flags, comparator, {});
}

Value SortOn(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj || c.args.empty()) return {};
    std::vector<SortKey> fields;
    if (ArrayObject* names = c.Arg(0).AsObject() ? c.Arg(0).AsObject()->AsArray() : nullptr) {
        for (const Value& v : names->Values()) fields.push_back({vm.ToString(v), 0});
    } else {
        fields.push_back({vm.ToString(c.Arg(0)), 0});
    }
    int flags = 0;
    if (ArrayObject* list = c.Arg(1).AsObject() ? c.Arg(1).AsObject()->AsArray() : nullptr) {
        // One flags value per field, or none at all; the first decides the result's form.
        std::vector<Value> perField = list->Values();
        if (perField.size() == fields.size()) {
            for (size_t i = 0; i < fields.size(); ++i) fields[i].flags = vm.ToInt32(perField[i]);
            if (!fields.empty()) flags = fields[0].flags;
        }
    } else {
        flags = ToInt32(NumberArg(vm, c, 1, 0));
        for (SortKey& key : fields) key.flags = flags;
    }
    return SortBy(vm, obj, flags, nullptr, fields);
}

Value Splice(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj || c.args.empty() || c.args[0].IsUndefined()) return {};
    ArrayView view(vm, obj);
    const int32_t length = view.Length();
    const int64_t size = std::max(length, 0);
    const int64_t start = ClampIndex(vm.ToNumber(c.args[0]), size);
    int64_t count = size - start;
    if (c.args.size() > 1) {
        double n = vm.ToNumber(c.args[1]);
        if (std::isnan(n) || n < 0) return {};  // a missing or negative count changes nothing
        count = std::min(count, static_cast<int64_t>(std::min(n, 4294967296.0)));
    }
    ArrayObject* removed = vm.NewArray();
    for (const Entry& e : view.Collect(start, start + count)) vm.Set(removed, IndexName(e.index - start), e.value);
    removed->SetLength(Wrap(count));

    std::span<const Value> inserted = c.args.size() > 2 ? std::span<const Value>(c.args).subspan(2) : std::span<const Value>();
    if (view.SpliceInPlace(start, count, inserted, length)) return Value::Obj(removed);
    const int64_t shift = static_cast<int64_t>(inserted.size()) - count;
    std::vector<Entry> entries;
    for (size_t i = 0; i < inserted.size(); ++i) entries.push_back({start + static_cast<int64_t>(i), inserted[i]});
    for (Entry& e : view.Collect(start + count, size)) entries.push_back({e.index + shift, std::move(e.value)});
    view.Rewrite(start, length, entries, size + shift);
    return Value::Obj(removed);
}

Value Shift(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj) return {};
    ArrayView view(vm, obj);
    const int32_t length = view.Length();
    if (length <= 0) return {};
    Value first = view.Element(0);
    if (view.SpliceInPlace(0, 1, {}, length)) return first;
    std::vector<Entry> entries = view.Collect(1, length);
    for (Entry& e : entries) --e.index;
    view.Rewrite(0, length, entries, int64_t{length} - 1);
    return first;
}

Value Unshift(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj) return {};
    ArrayView view(vm, obj);
    const int32_t length = view.Length();
    const int64_t size = std::max(length, 0);
    const auto count = static_cast<int64_t>(c.args.size());
    // The old elements move up from the top, then the new ones fill the front.
    std::vector<Entry> entries = view.Collect(0, size);
    std::reverse(entries.begin(), entries.end());
    for (Entry& e : entries) e.index += count;
    for (int64_t i = 0; i < count; ++i) entries.push_back({i, c.args[static_cast<size_t>(i)]});
    view.Rewrite(0, length, entries, size + count);
    return Value::Number(Wrap(size + count));
}

Value Reverse(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj) return {};
    ArrayView view(vm, obj);
    const int32_t length = view.Length();
    std::vector<Entry> entries = view.Collect(0, length);
    std::reverse(entries.begin(), entries.end());
    for (Entry& e : entries) e.index = length - 1 - e.index;
    view.Rewrite(0, length, entries, length);
    return c.thisValue;
}

Value Push(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj) return {};
    ArrayView view(vm, obj);
    const int64_t length = view.Length();
    for (size_t i = 0; i < c.args.size(); ++i) view.SetElement(length + static_cast<int64_t>(i), c.args[i]);
    view.SetLength(length + static_cast<int64_t>(c.args.size()));
    return Value::Number(Wrap(length + static_cast<int64_t>(c.args.size())));
}

Value Pop(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj) return {};
    ArrayView view(vm, obj);
    const int32_t length = view.Length();
    if (length <= 0) return {};
    Value last = view.Element(length - 1);
    vm.Delete(obj, IndexName(length - 1));
    view.SetLength(length - 1);
    return last;
}

Value Slice(Vm& vm, CallContext& c) {
    Object* obj = c.thisValue.AsObject();
    if (!obj) return {};
    ArrayView view(vm, obj);
    const int64_t size = std::max(view.Length(), 0);
    const int64_t start = ClampIndex(NumberArg(vm, c, 0, 0), size);
    const int64_t end = ClampIndex(NumberArg(vm, c, 1, static_cast<double>(size)), size);
    ArrayObject* result = vm.NewArray();
    for (const Entry& e : view.Collect(start, end)) vm.Set(result, IndexName(e.index - start), e.value);
    if (end > start) result->SetLength(Wrap(end - start));
    return Value::Obj(result);
}

Value Concat(Vm& vm, CallContext& c) {
    ArrayObject* result = vm.NewArray();
    int64_t length = 0;
    auto append = [&](Object* source) {
        ArrayView view(vm, source);
        const int64_t size = std::max(view.Length(), 0);
        for (const Entry& e : view.Collect(0, size)) vm.Set(result, IndexName(length + e.index), e.value);
        length += size;
        result->SetLength(Wrap(length));
    };
    if (Object* self = c.thisValue.AsObject()) append(self);
    for (const Value& x : c.args) {
        if (ArrayObject* other = x.AsObject() ? x.AsObject()->AsArray() : nullptr) {
            append(other);
        } else {
            vm.Set(result, IndexName(length++), x);
        }
    }
    return Value::Obj(result);
}

// new Array(n) only sets the length; any other arguments become the elements.
// super(...) from a script subclass fills `this`, whatever kind of object it is.
Value Construct(Vm& vm, CallContext& c) {
    Object* target = nullptr;
    if (c.onExisting) {
        target = c.thisValue.AsObject();
        if (!target) return c.thisValue;
    } else {
        Value protoValue = c.callee ? vm.Get(c.callee, "prototype") : Value();
        target = vm.Make<ArrayObject>(protoValue.AsObject() ? protoValue.AsObject() : vm.Protos().array);
    }
    ArrayView view(vm, target);
    if (c.args.size() == 1 && c.args[0].IsNumber()) {
        view.SetLength(vm.ToInt32(c.args[0]));
    } else {
        for (size_t i = 0; i < c.args.size(); ++i) view.SetElement(static_cast<int64_t>(i), c.args[i]);
        view.SetLength(static_cast<int64_t>(c.args.size()));
    }
    return Value::Obj(target);
}

}  // namespace

void InstallArrayBuiltins(Vm& vm) {
    auto& p = vm.Protos();
    p.array = vm.Make<ArrayObject>(p.object);
    FunctionObject* ctor = vm.Class("Array", Construct, p.array);
    ctor->m_makesOwnObject = true;
    for (auto [name, value] : {std::pair{"CASEINSENSITIVE", kCaseInsensitive}, {"DESCENDING", kDescending},
                               {"UNIQUESORT", kUniqueSort}, {"RETURNINDEXEDARRAY", kReturnIndexedArray},
                               {"NUMERIC", kNumeric}})
        ctor->Define(name, Value::Number(value), kDontEnum | kDontDelete | kReadOnly);

    vm.Method(p.array, "push", Push);
    vm.Method(p.array, "pop", Pop);
    vm.Method(p.array, "shift", Shift);
    vm.Method(p.array, "unshift", Unshift);
    vm.Method(p.array, "join", [](Vm& v, CallContext& c) {
        Object* obj = c.thisValue.AsObject();
        if (!obj) return Value();
        return Value::String(Join(v, obj, c.Arg(0).IsUndefined() ? "," : v.ToString(c.Arg(0))));
    });
    vm.Method(p.array, "toString", [](Vm& v, CallContext& c) {
        Object* obj = c.thisValue.AsObject();
        return obj ? Value::String(Join(v, obj, ",")) : Value::String("[object Object]");
    });
    vm.Method(p.array, "reverse", Reverse);
    vm.Method(p.array, "slice", Slice);
    vm.Method(p.array, "concat", Concat);
    vm.Method(p.array, "splice", Splice);
    vm.Method(p.array, "sort", Sort);
    vm.Method(p.array, "sortOn", SortOn);
}

}  // namespace velmora::avm1
