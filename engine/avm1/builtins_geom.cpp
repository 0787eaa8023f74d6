// flash.geom: Point, Rectangle and Matrix behave as the player's own script versions
// of them do (fields read and written through ordinary property access, `+` that may
// concatenate, argument-count rules); ColorTransform and Transform are native.
#include "engine/avm1/builtins_geom.h"

#include <cmath>
#include <functional>
#include <limits>

#include "engine/avm1/builtins.h"

namespace velmora::avm1 {

namespace {

// Quiet NaN that MinMax returns when either input converts to NaN, so the result does not depend
// on argument order the way std::max and std::min would.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Script-level operations on values, so overridden fields and getters are honoured.
struct Ops {
    // Bound to one Vm; every helper below goes through that Vm, so script getters, setters and
    // valueOf conversions run as they would for the same script expression.
    Vm& vm;
    // A null or undefined receiver yields undefined without a member lookup, so reading a field of
    // a missing argument never reaches the Vm.
    Value Get(const Value& o, std::string_view name) { return o.IsNullish() ? Value() : vm.GetValueMember(o, name); }
    // Writes land only on objects; a primitive receiver makes the write a silent no-op, which is
    // why methods called on a non-object `this` just return.
    void Put(const Value& o, std::string_view name, const Value& v) {
        if (Object* obj = o.AsObject()) vm.Set(obj, name, v);
    }
    double Num(const Value& v) { return vm.ToNumber(v); }
    // Goes through AddValues rather than numeric addition, so a string field concatenates: x "3"
    // offset by 2 becomes "32", not 5.
    Value Add(const Value& a, const Value& b) { return AddValues(vm, a, b); }
    Value Sub(const Value& a, const Value& b) { return Value::Number(Num(a) - Num(b)); }
    Value Mul(const Value& a, const Value& b) { return Value::Number(Num(a) * Num(b)); }
    // The comparison operators: `<` may give undefined; `<=` and `>=` are the negated
    // opposite test, so a NaN makes them true.
    Value Lt(const Value& a, const Value& b) { return vm.LessThan(a, b); }
    // Le(a, b) is computed as not (b < a); with a NaN, LessThan gives undefined, ToBool makes it
    // false, and the negation makes Le true.
    Value Le(const Value& a, const Value& b) { return Value::Bool(!vm.ToBool(vm.LessThan(b, a))); }
    Value Ge(const Value& a, const Value& b) { return Value::Bool(!vm.ToBool(vm.LessThan(a, b))); }
    // a && b && ...: the first falsy operand, else the last.
    Value All(std::initializer_list<std::function<Value()>> terms) {
        // Starts as undefined, so an empty term list returns undefined.
        Value last;
        for (const auto& term : terms) {
            // Terms are std::function thunks so operands after the first falsy one are never
            // evaluated, and their getters never run.
            last = term();
            if (!vm.ToBool(last)) break;
        }
        return last;
    }
};

// Finds or creates the flash.geom package object under the global object through Package.
Object* GeomPackage(Vm& vm) { return Package(vm, "flash.geom"); }

// The current constructor of a flash.geom class, whatever the movie's version.
Object* GeomClass(Vm& vm, std::string_view name) {
    // Looked up afresh on every call, so a movie that replaces flash.geom.Point or Matrix gets its
    // own constructor used by New, clone and the instanceof checks in equals.
    Property* p = GeomPackage(vm)->FindOwn(name, 10);
    return p ? p->value.AsObject() : nullptr;
}

// Builds through the current class from GeomClass, so the constructor's argument-count rules
// apply; a null class goes to Construct as it is.
Value New(Vm& vm, std::string_view cls, std::initializer_list<Value> args) {
    std::vector<Value> list(args);
    return vm.Construct(GeomClass(vm, cls), list);
}

Value Number(double n) { return Value::Number(n); }

// "(x=" + this.x + ", y=" + this.y + ")": each field joins the way `+` joins it.
std::string Describe(Vm& vm, const Value& self, std::initializer_list<std::pair<const char*, const char*>> fields) {
    // Each label and each field value is appended with the script `+`, and ToString is applied
    // only to the finished value; for a point at (1, 2) the text is "(x=1, y=2)".
    Ops o{vm};
    Value text = Value::String("(");
    const char* separator = "";
    for (auto [label, field] : fields) {
        text = o.Add(o.Add(text, Value::String(std::string(separator) + label + "=")), o.Get(self, field));
        separator = ", ";
    }
    return vm.ToString(text) + ")";
}

void InstallPoint(Vm& vm, Object* geom) {
    // Fresh prototype object handed to vm.Class; methods registered on ctor below are statics,
    // those on proto are instance methods.
    Object* proto = vm.NewObject();
    FunctionObject* ctor = vm.Class("Point", [](Vm& v, CallContext& c) {
        Ops o{v};
        // No arguments gives both fields 0; any argument at all takes x and y from c.Arg(0) and
        // c.Arg(1), so new Point(5) stores whatever c.Arg(1) gives for y.
        if (c.args.empty()) {
            o.Put(c.thisValue, "y", Number(0));  // this order shows in for-in
            o.Put(c.thisValue, "x", Number(0));
        } else {
            o.Put(c.thisValue, "x", c.Arg(0));
            o.Put(c.thisValue, "y", c.Arg(1));
        }
        return Value();
    }, proto, geom);
    constexpr uint16_t kPlain = 0;  // the player's script classes leave their members enumerable
    vm.Method(ctor, "distance", [](Vm& v, CallContext& c) {
        // distance(p1, p2) calls p1.subtract(p2) and reads length of the result, both as script
        // calls, so overrides of subtract or length on either point take part.
        Value a = c.Arg(1);
        Value diff = v.CallMethod(c.Arg(0), "subtract", std::span<const Value>(&a, 1));
        return Ops{v}.Get(diff, "length");
    }, kPlain);
    vm.Method(ctor, "polar", [](Vm& v, CallContext& c) {
        // The angle is in radians; polar(2, 0) gives (2, 0) and polar(2, Math.PI/2) gives about
        // (0, 2).
        double len = v.ToNumber(c.Arg(0)), angle = v.ToNumber(c.Arg(1));
        return New(v, "Point", {Number(len * std::cos(angle)), Number(len * std::sin(angle))});
    }, kPlain);
    vm.Method(ctor, "interpolate", [](Vm& v, CallContext& c) {
        Ops o{v};
        Value p1 = c.Arg(0), p2 = c.Arg(1), f = c.Arg(2);
        // Computes p2 + (p1 - p2) * f, so f = 0 gives p2 and f = 1 gives p1; with p1.x = 10, p2.x
        // = 0 and f = 0.25, x is 2.5. y is worked out before x.
        Value y = o.Add(o.Get(p2, "y"), o.Mul(o.Sub(o.Get(p1, "y"), o.Get(p2, "y")), f));
        Value x = o.Add(o.Get(p2, "x"), o.Mul(o.Sub(o.Get(p1, "x"), o.Get(p2, "x")), f));
        return New(v, "Point", {x, y});
    }, kPlain);
    DefineAccessor(vm, proto, "length", [](Vm& v, CallContext& c) {
        Ops o{v};
        // Both fields are read through Get and ToNumber, so a point of (3, 4) reports 5; the
        // setter beside it ignores its argument and returns undefined.
        double x = o.Num(o.Get(c.thisValue, "x")), y = o.Num(o.Get(c.thisValue, "y"));
        return Number(std::sqrt(x * x + y * y));
    }, [](Vm&, CallContext&) { return Value(); }, kPlain);
    vm.Method(proto, "clone", [](Vm& v, CallContext& c) {
        Ops o{v};
        // y is read before x; the clone is built through the current Point constructor with the
        // raw field values, strings included.
        Value y = o.Get(c.thisValue, "y"), x = o.Get(c.thisValue, "x");
        return New(v, "Point", {x, y});
    }, kPlain);
    vm.Method(proto, "offset", [](Vm& v, CallContext& c) {
        Ops o{v};
        // Uses the script `+`, so a string dx concatenates onto x instead of adding.
        o.Put(c.thisValue, "x", o.Add(o.Get(c.thisValue, "x"), c.Arg(0)));
        o.Put(c.thisValue, "y", o.Add(o.Get(c.thisValue, "y"), c.Arg(1)));
        return Value();
    }, kPlain);
    vm.Method(proto, "equals", [](Vm& v, CallContext& c) {
        Ops o{v};
        // Only an object that is instanceof the current Point class can compare equal; fields are
        // then compared loosely, so x 1 and x "1" match.
        Object* other = c.Arg(0).AsObject();
        if (!other || !v.InstanceOf(other, GeomClass(v, "Point"))) return Value::Bool(false);
        return Value::Bool(v.LooseEquals(o.Get(c.Arg(0), "x"), o.Get(c.thisValue, "x")) &&
                           v.LooseEquals(o.Get(c.Arg(0), "y"), o.Get(c.thisValue, "y")));
    }, kPlain);
    // add and subtract read y before x, as the player does.
    for (bool subtract : {true, false}) {
        // The loop registers subtract first, then add, on the prototype; subtract is captured by
        // value so each closure keeps its own mode.
        vm.Method(proto, subtract ? "subtract" : "add", [subtract](Vm& v, CallContext& c) {
            Ops o{v};
            auto apply = [&](const char* f) {
                // Field f of this and field f of the argument; the argument is read through Get,
                // so a missing argument gives undefined rather than failing.
                Value a = o.Get(c.thisValue, f), b = o.Get(c.Arg(0), f);
                return subtract ? o.Sub(a, b) : o.Add(a, b);
            };
            Value y = apply("y");
            Value x = apply("x");
            return New(v, "Point", {x, y});
        }, kPlain);
    }
    vm.Method(proto, "normalize", [](Vm& v, CallContext& c) {
        Ops o{v};
        // length is read as a property, so a script override of the length getter decides the
        // scale.
        Value current = o.Get(c.thisValue, "length");
        if (o.vm.ToBool(o.Le(current, Number(0)))) return Value();  // zero, negative or NaN: left alone
        // Scale is the requested length over the current one: for (3, 4) and normalize(10), length
        // 5 gives scale 2 and the point becomes (6, 8).
        Value scale = Number(o.Num(c.Arg(0)) / o.Num(current));
        o.Put(c.thisValue, "x", o.Mul(o.Get(c.thisValue, "x"), scale));
        o.Put(c.thisValue, "y", o.Mul(o.Get(c.thisValue, "y"), scale));
        return Value();
    }, kPlain);
    vm.Method(proto, "toString", [](Vm& v, CallContext& c) {
        return Value::String(Describe(v, c.thisValue, {{"x", "x"}, {"y", "y"}}));
    }, kPlain);
}

// Rectangle accessors in terms of x/y/width/height, as the player defines them.
void InstallRectangleAccessors(Vm& vm, Object* proto) {
    // Returns the receiver; the setters call it so they act on the same this as the getter.
    auto self = [](CallContext& c) { return c.thisValue; };
    auto getter = [](std::string_view pos, std::string_view size) {
        return [pos, size](Vm& v, CallContext& c) {
            Ops o{v};
            // An empty size name means the edge is the position itself (left, top); otherwise it
            // is pos + size through the script `+`.
            return size.empty() ? o.Get(c.thisValue, pos) : o.Add(o.Get(c.thisValue, pos), o.Get(c.thisValue, size));
        };
    };
    // left/top move the near edge and keep the far one; right/bottom move the far edge.
    auto nearSetter = [self](std::string_view pos, std::string_view size) {
        // Width grows by the distance the near edge moves, written before the position because it
        // needs the old x: x 10, width 20, left = 4 gives width 26 and x 4, keeping right at 30.
        return [=](Vm& v, CallContext& c) {
            Ops o{v};
            Value t = self(c);
            o.Put(t, size, o.Add(o.Get(t, size), o.Sub(o.Get(t, pos), c.Arg(0))));
            o.Put(t, pos, c.Arg(0));
            return Value();
        };
    };
    auto farSetter = [self](std::string_view pos, std::string_view size) {
        return [=](Vm& v, CallContext& c) {
            Ops o{v};
            // Only the size changes: with x 10, right = 50 sets width to 40 and leaves x alone.
            o.Put(self(c), size, o.Sub(c.Arg(0), o.Get(self(c), pos)));
            return Value();
        };
    };
    DefineAccessor(vm, proto, "left", getter("x", ""), nearSetter("x", "width"), 0);
    DefineAccessor(vm, proto, "right", getter("x", "width"), farSetter("x", "width"), 0);
    DefineAccessor(vm, proto, "top", getter("y", ""), nearSetter("y", "height"), 0);
    DefineAccessor(vm, proto, "bottom", getter("y", "height"), farSetter("y", "height"), 0);
    // Returns a new Point each read, so changing the returned point does not move the rectangle.
    DefineAccessor(vm, proto, "topLeft", [](Vm& v, CallContext& c) {
        Ops o{v};
        return New(v, "Point", {o.Get(c.thisValue, "x"), o.Get(c.thisValue, "y")});
    }, [](Vm& v, CallContext& c) {
        Ops o{v};
        Value t = c.thisValue, p = c.Arg(0);
        // Same rule as the left and top setters on both axes: sizes absorb the move and are
        // written before x and y change.
        o.Put(t, "width", o.Add(o.Get(t, "width"), o.Sub(o.Get(t, "x"), o.Get(p, "x"))));
        o.Put(t, "height", o.Add(o.Get(t, "height"), o.Sub(o.Get(t, "y"), o.Get(p, "y"))));
        o.Put(t, "x", o.Get(p, "x"));
        o.Put(t, "y", o.Get(p, "y"));
        return Value();
    }, 0);
    DefineAccessor(vm, proto, "bottomRight", [](Vm& v, CallContext& c) {
        Ops o{v};
        Value t = c.thisValue;
        return New(v, "Point", {o.Add(o.Get(t, "x"), o.Get(t, "width")), o.Add(o.Get(t, "y"), o.Get(t, "height"))});
    }, [](Vm& v, CallContext& c) {
        Ops o{v};
        Value t = c.thisValue, p = c.Arg(0);
        // Moves only the far corner: width and height become the point's coordinates minus x and
        // y, leaving the top-left in place.
        o.Put(t, "width", o.Sub(o.Get(p, "x"), o.Get(t, "x")));
        o.Put(t, "height", o.Sub(o.Get(p, "y"), o.Get(t, "y")));
        return Value();
    }, 0);
    DefineAccessor(vm, proto, "size", [](Vm& v, CallContext& c) {
        Ops o{v};
        return New(v, "Point", {o.Get(c.thisValue, "width"), o.Get(c.thisValue, "height")});
    }, [](Vm& v, CallContext& c) {
        Ops o{v};
        // size maps point x to width and point y to height.
        o.Put(c.thisValue, "width", o.Get(c.Arg(0), "x"));
        o.Put(c.thisValue, "height", o.Get(c.Arg(0), "y"));
        return Value();
    }, 0);
}

void SetEmpty(Vm& vm, const Value& t) {
    Ops o{vm};
    // Writes go height, width, y, x, which is the order the fields get created on a fresh object.
    for (const char* f : {"height", "width", "y", "x"}) o.Put(t, f, Number(0));
}

bool IsEmptyRect(Vm& vm, const Value& t) {
    Ops o{vm};
    // Uses Le, so a NaN or undefined width or height counts as empty, as does zero or negative.
    return vm.ToBool(o.Le(o.Get(t, "width"), Number(0))) || vm.ToBool(o.Le(o.Get(t, "height"), Number(0)));
}

// Edges of a rectangle value: x, y, x + width, y + height.
struct Edges {
    // Right and bottom are built with the script `+`, so string fields concatenate rather than
    // sum.
    Value x, y, right, bottom;
};
Edges EdgesOf(Ops& o, const Value& r) {
    Value x = o.Get(r, "x"), y = o.Get(r, "y");
    return {x, y, o.Add(x, o.Get(r, "width")), o.Add(y, o.Get(r, "height"))};
}

double MinMax(Vm& vm, const Value& a, const Value& b, bool max) {
    // Both inputs pass through ToNumber first, so string or undefined edges become numbers or NaN
    // before comparison.
    double x = vm.ToNumber(a), y = vm.ToNumber(b);
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    return max ? std::max(x, y) : std::min(x, y);
}

void InstallRectangle(Vm& vm, Object* geom) {
    Object* proto = vm.NewObject();
    vm.Class("Rectangle", [](Vm& v, CallContext& c) {
        // With no arguments setEmpty is called as a script method, so an override of it decides
        // the initial fields.
        if (c.args.empty()) {
            v.CallMethod(c.thisValue, "setEmpty", {});
            return Value();
        }
        Ops o{v};
        const char* fields[] = {"x", "y", "width", "height"};
        // Any argument at all makes all four fields come from c.Arg(0) to c.Arg(3) in x, y, width,
        // height order.
        for (size_t i = 0; i < 4; ++i) o.Put(c.thisValue, fields[i], c.Arg(i));
        return Value();
    }, proto, geom);
    vm.Method(proto, "clone", [](Vm& v, CallContext& c) {
        Ops o{v};
        Value t = c.thisValue;
        // Rebuilds through the current Rectangle constructor from the raw field values read by
        // Get.
        return New(v, "Rectangle", {o.Get(t, "x"), o.Get(t, "y"), o.Get(t, "width"), o.Get(t, "height")});
    }, 0);
    vm.Method(proto, "setEmpty", [](Vm& v, CallContext& c) {
        SetEmpty(v, c.thisValue);
        return Value();
    }, 0);
    vm.Method(proto, "isEmpty", [](Vm& v, CallContext& c) { return Value::Bool(IsEmptyRect(v, c.thisValue)); }, 0);
    InstallRectangleAccessors(vm, proto);
    // Each of these comes as (x, y) and as a point: inflate/inflatePoint and so on.
    using PairFn = Value (*)(Vm&, const Value&, const Value&, const Value&);
    // Registers two methods sharing one body fn: the plain form passes its first two arguments,
    // the point form reads x and y off its first argument.
    auto pair = [&vm, proto](const char* name, const char* pointName, PairFn fn) {
        vm.Method(proto, name, [fn](Vm& v, CallContext& c) { return fn(v, c.thisValue, c.Arg(0), c.Arg(1)); }, 0);
        vm.Method(proto, pointName, [fn](Vm& v, CallContext& c) {
            Ops o{v};
            return fn(v, c.thisValue, o.Get(c.Arg(0), "x"), o.Get(c.Arg(0), "y"));
        }, 0);
    };
    pair("inflate", "inflatePoint", [](Vm& v, const Value& t, const Value& dx, const Value& dy) {
        Ops o{v};
        // Each side moves outward by the delta: x 10, width 20 and inflate(5, 0) give x 5 and
        // width 30.
        o.Put(t, "x", o.Sub(o.Get(t, "x"), dx));
        o.Put(t, "width", o.Add(o.Get(t, "width"), o.Mul(dx, Number(2))));
        o.Put(t, "y", o.Sub(o.Get(t, "y"), dy));
        o.Put(t, "height", o.Add(o.Get(t, "height"), o.Mul(dy, Number(2))));
        return Value();
    });
    pair("offset", "offsetPoint", [](Vm& v, const Value& t, const Value& dx, const Value& dy) {
        Ops o{v};
        // Script `+` again, so string deltas concatenate onto the fields.
        o.Put(t, "x", o.Add(o.Get(t, "x"), dx));
        o.Put(t, "y", o.Add(o.Get(t, "y"), dy));
        return Value();
    });
    pair("contains", "containsPoint", [](Vm& v, const Value& t, const Value& x, const Value& y) {
        Ops o{v};
        Edges e = EdgesOf(o, t);
        // Left and top edges are inside, right and bottom are not: for (0, 0, 10, 10),
        // contains(10, 5) fails on x < right. The result is the first falsy term, so it can be
        // undefined instead of false.
        return o.All({[&] { return o.Ge(x, e.x); }, [&] { return o.Lt(x, e.right); }, [&] { return o.Ge(y, e.y); },
                      [&] { return o.Lt(y, e.bottom); }});
    });
    vm.Method(proto, "containsRectangle", [](Vm& v, CallContext& c) {
        Ops o{v};
        // r is the argument's edges and t this rectangle's; the eight tests require r's top-left
        // inside t and its bottom-right past t's top-left but not beyond t's right and bottom.
        Edges r = EdgesOf(o, c.Arg(0)), t = EdgesOf(o, c.thisValue);
        return o.All({[&] { return o.Ge(r.x, t.x); }, [&] { return o.Lt(r.x, t.right); },
                      [&] { return o.Ge(r.y, t.y); }, [&] { return o.Lt(r.y, t.bottom); },
                      [&] { return o.Lt(t.x, r.right); }, [&] { return o.Le(r.right, t.right); },
                      [&] { return o.Lt(t.y, r.bottom); }, [&] { return o.Le(r.bottom, t.bottom); }});
    }, 0);
    // Intersection and union build on an empty rectangle so the fields enumerate as the player's do.
    auto combine = [](Vm& v, const Value& t, const Value& other, bool unite) -> Value {
        Ops o{v};
        // Starting from an empty constructed rectangle fixes the field order before the results
        // are written into it.
        Value result = New(v, "Rectangle", {});
        Edges a = EdgesOf(o, t), b = EdgesOf(o, other);
        // Intersection takes the larger left and top (max when not uniting) and the smaller right
        // and bottom; union the opposite. For (0, 0, 10, 10) and (5, 5, 10, 10) the intersection
        // is (5, 5, 5, 5) and the union (0, 0, 15, 15).
        double x = MinMax(v, a.x, b.x, !unite), y = MinMax(v, a.y, b.y, !unite);
        o.Put(result, "x", Number(x));
        o.Put(result, "y", Number(y));
        o.Put(result, "width", Number(MinMax(v, a.right, b.right, unite) - x));
        o.Put(result, "height", Number(MinMax(v, a.bottom, b.bottom, unite) - y));
        // Disjoint rectangles would produce zero or negative sizes here; resetting all four fields
        // gives (0, 0, 0, 0) instead.
        if (!unite && IsEmptyRect(v, result)) SetEmpty(v, result);
        return result;
    };
    vm.Method(proto, "intersection", [combine](Vm& v, CallContext& c) {
        // This rectangle is tested directly, while the argument is asked through its own isEmpty
        // method, so the argument need not be a Rectangle.
        if (IsEmptyRect(v, c.thisValue) || v.ToBool(v.CallMethod(c.Arg(0), "isEmpty", {}))) {
            Value result = New(v, "Rectangle", {});
            SetEmpty(v, result);
            return result;
        }
        return combine(v, c.thisValue, c.Arg(0), false);
    }, 0);
    vm.Method(proto, "intersects", [](Vm& v, CallContext& c) {
        // Passes at most the first argument on to intersection, as a script call, so an override
        // of intersection decides the answer.
        Value r = v.CallMethod(c.thisValue, "intersection", c.args.subspan(0, std::min<size_t>(c.args.size(), 1)));
        return Value::Bool(!v.ToBool(v.CallMethod(r, "isEmpty", {})));
    }, 0);
    vm.Method(proto, "union", [combine](Vm& v, CallContext& c) {
        // An empty side yields a clone of the other side, obtained by calling that object's clone
        // method.
        if (IsEmptyRect(v, c.thisValue)) return v.CallMethod(c.Arg(0), "clone", {});
        if (v.ToBool(v.CallMethod(c.Arg(0), "isEmpty", {}))) return v.CallMethod(c.thisValue, "clone", {});
        return combine(v, c.thisValue, c.Arg(0), true);
    }, 0);
    vm.Method(proto, "equals", [](Vm& v, CallContext& c) {
        Ops o{v};
        Object* other = c.Arg(0).AsObject();
        if (!other || !v.InstanceOf(other, GeomClass(v, "Rectangle"))) return Value::Bool(false);
        // Fields are compared loosely in x, y, width, height order, stopping at the first
        // mismatch.
        for (const char* f : {"x", "y", "width", "height"})
            if (!v.LooseEquals(o.Get(c.Arg(0), f), o.Get(c.thisValue, f))) return Value::Bool(false);
        return Value::Bool(true);
    }, 0);
    vm.Method(proto, "toString", [](Vm& v, CallContext& c) {
        return Value::String(Describe(v, c.thisValue, {{"x", "x"}, {"y", "y"}, {"w", "width"}, {"h", "height"}}));
    }, 0);
}

// Order shared by the constructor arguments, clone and ReadMatrix.
const char* const kMatrixFields[] = {"a", "b", "c", "d", "tx", "ty"};

void SetIdentity(Vm& vm, const Value& t) {
    Ops o{vm};
    // Writes go d, a, c, b, ty, tx, which sets the field creation order on a fresh matrix.
    for (auto [f, n] : {std::pair{"d", 1.0}, {"a", 1.0}, {"c", 0.0}, {"b", 0.0}, {"ty", 0.0}, {"tx", 0.0}})
        o.Put(t, f, Number(n));
}

void Concat(Vm& vm, const Value& t, const Value& m) {
    Ops o{vm};
    // Every field of both matrices is converted to a number once, up front, before any result is
    // written back.
    auto g = [&](const Value& v, const char* f) { return o.Num(o.Get(v, f)); };
    double ta = g(t, "a"), tb = g(t, "b"), tc = g(t, "c"), td = g(t, "d"), ttx = g(t, "tx"), tty = g(t, "ty");
    double ma = g(m, "a"), mb = g(m, "b"), mc = g(m, "c"), md = g(m, "d"), mtx = g(m, "tx"), mty = g(m, "ty");
    // The diagonal-only product: with this a = 2, d = 2 and m a translation with tx = 5, the
    // result is a = 2, d = 2, tx = 5, ty = 0.
    double a = ta * ma, d = td * md, b = 0, c = 0, tx = ttx * ma + mtx, ty = tty * md + mty;
    // Skew terms only when some skew is not zero (NaN counts as not zero).
    if (!(tb == 0) || !(tc == 0) || !(mb == 0) || !(mc == 0)) {
        // Skipping this block when there is no skew keeps b and c exactly 0; otherwise a product
        // such as an infinite a times a zero b would turn them into NaN.
        a += tb * mc;
        d += tc * mb;
        b += ta * mb + tb * md;
        c += tc * ma + td * mc;
        tx += tty * mc;
        ty += ttx * mb;
    }
    // Results are written in a, b, c, d, tx, ty order after all reads are done, so concat(this)
    // reads the old values throughout.
    for (auto [f, n] : {std::pair{"a", a}, {"b", b}, {"c", c}, {"d", d}, {"tx", tx}, {"ty", ty}}) o.Put(t, f, Number(n));
}

void InstallMatrix(Vm& vm, Object* geom) {
    Object* proto = vm.NewObject();
    vm.Class("Matrix", [](Vm& v, CallContext& c) {
        if (c.args.empty()) {
            // Calls identity as a script method, so an override of identity decides the fields of
            // an argument-less Matrix.
            v.CallMethod(c.thisValue, "identity", {});
            return Value();
        }
        // Any argument at all makes all six fields come from c.Arg(0) to c.Arg(5).
        for (size_t i = 0; i < 6; ++i) Ops{v}.Put(c.thisValue, kMatrixFields[i], c.Arg(i));
        return Value();
    }, proto, geom);
    vm.Method(proto, "identity", [](Vm& v, CallContext& c) {
        SetIdentity(v, c.thisValue);
        return Value();
    }, 0);
    vm.Method(proto, "concat", [](Vm& v, CallContext& c) {
        Concat(v, c.thisValue, c.Arg(0));
        return Value();
    }, 0);
    vm.Method(proto, "clone", [](Vm& v, CallContext& c) {
        Ops o{v};
        std::vector<Value> values(6);
        // Fields are read from ty back to a, then passed to the current Matrix constructor in a,
        // b, c, d, tx, ty order.
        for (size_t i = 6; i-- > 0;) values[i] = o.Get(c.thisValue, kMatrixFields[i]);
        return v.Construct(GeomClass(v, "Matrix"), values);
    }, 0);
    vm.Method(proto, "invert", [](Vm& v, CallContext& c) {
        Ops o{v};
        Value t = c.thisValue;
        auto g = [&](const char* f) { return o.Num(o.Get(t, f)); };
        // NaN fails the == 0 test, so a NaN b or c takes the general path below.
        if (g("b") == 0 && g("c") == 0) {
            // With no skew each axis inverts on its own: a 2 and tx 10 give a 0.5 and tx -5.
            double a = 1 / g("a"), d = 1 / g("d");
            o.Put(t, "a", Number(a));
            o.Put(t, "d", Number(d));
            o.Put(t, "c", Number(0));
            o.Put(t, "b", Number(0));
            o.Put(t, "tx", Number(-a * g("tx")));
            o.Put(t, "ty", Number(-d * g("ty")));
            return Value();
        }
        double a = g("a"), b = g("b"), cc = g("c"), d = g("d");
        double det = a * d - b * cc;
        // A zero determinant has no inverse; the matrix is reset through its identity method.
        if (det == 0) {
            v.CallMethod(t, "identity", {});
            return Value();
        }
        // From here a to d hold the inverse 2x2: a = 0, b = 1, c = -1, d = 0 gives det 1 and a new
        // a 0, b -1, c 1, d 0.
        det = 1 / det;
        for (auto [f, n] : {std::pair{"a", d * det}, {"b", -b * det}, {"c", -cc * det}, {"d", a * det}})
            o.Put(t, f, Number(n));
        Value ty = o.Get(t, "ty"), tx = o.Get(t, "tx");
        Value arg = New(v, "Point", {tx, ty});
        // The old translation is passed through the inverted 2x2 by the script deltaTransformPoint
        // and negated: with the matrix above and tx 5, ty 0 the new tx is 0 and ty is 5.
        Value p = v.CallMethod(t, "deltaTransformPoint", std::span<const Value>(&arg, 1));
        o.Put(t, "tx", Number(-o.Num(o.Get(p, "x"))));
        o.Put(t, "ty", Number(-o.Num(o.Get(p, "y"))));
        return Value();
    }, 0);
    vm.Method(proto, "createBox", [](Vm& v, CallContext& c) {
        // tx and ty default to 0 only when fewer arguments are passed; an explicit undefined is
        // stored as given.
        Value tx = c.args.size() < 4 ? Number(0) : c.Arg(3);
        Value ty = c.args.size() < 5 ? Number(0) : c.Arg(4);
        // identity, rotate and scale are all script method calls, in that order, so the rotation
        // is applied before the scale and overrides of any of them take part.
        v.CallMethod(c.thisValue, "identity", {});
        Value rotation = c.Arg(2);  // not defaulted: a missing angle fills the matrix with NaN
        v.CallMethod(c.thisValue, "rotate", std::span<const Value>(&rotation, 1));
        Value scale[] = {c.Arg(0), c.Arg(1)};
        v.CallMethod(c.thisValue, "scale", scale);
        // tx and ty are written last, after the rotate and scale calls.
        Ops{v}.Put(c.thisValue, "tx", tx);
        Ops{v}.Put(c.thisValue, "ty", ty);
        return Value();
    }, 0);
    vm.Method(proto, "createGradientBox", [](Vm& v, CallContext& c) {
        Ops o{v};
        // rotation, tx and ty default to 0 by argument count alone, as in createBox.
        Value rotation = c.args.size() < 3 ? Number(0) : c.Arg(2);
        Value tx = c.args.size() < 4 ? Number(0) : c.Arg(3);
        Value ty = c.args.size() < 5 ? Number(0) : c.Arg(4);
        double width = o.Num(c.Arg(0)), height = o.Num(c.Arg(1));
        // The box centre is the offset plus half the size, added with the script `+`: width 200
        // and tx 0 give a centre x of 100.
        Value boxY = o.Add(ty, Number(height / 2));
        Value boxX = o.Add(tx, Number(width / 2));
        // The gradient square is 1638.4 pixels (32768 twips) wide.
        Value args[] = {Number(width / 1638.4), Number(height / 1638.4), rotation, boxX, boxY};
        // Scale factors are the box size over the gradient square: width 200 gives about 0.122.
        v.CallMethod(c.thisValue, "createBox", args);
        return Value();
    }, 0);
    vm.Method(proto, "rotate", [](Vm& v, CallContext& c) {
        double angle = v.ToNumber(c.Arg(0));
        // The angle is in radians; the rotation matrix (cos, sin, -sin, cos, 0, 0) is appended
        // with this matrix's script concat method.
        double cs = std::cos(angle), sn = std::sin(angle);
        Value m = New(v, "Matrix", {Number(cs), Number(sn), Number(-sn), Number(cs), Number(0), Number(0)});
        v.CallMethod(c.thisValue, "concat", std::span<const Value>(&m, 1));
        return Value();
    }, 0);
    vm.Method(proto, "translate", [](Vm& v, CallContext& c) {
        Ops o{v};
        // Script `+` on tx and ty, so string arguments concatenate.
        o.Put(c.thisValue, "tx", o.Add(o.Get(c.thisValue, "tx"), c.Arg(0)));
        o.Put(c.thisValue, "ty", o.Add(o.Get(c.thisValue, "ty"), c.Arg(1)));
        return Value();
    }, 0);
    vm.Method(proto, "scale", [](Vm& v, CallContext& c) {
        // The scale factors go in unconverted as a and d of a new matrix, then through this
        // matrix's concat method.
        Value m = New(v, "Matrix", {c.Arg(0), Number(0), Number(0), c.Arg(1), Number(0), Number(0)});
        v.CallMethod(c.thisValue, "concat", std::span<const Value>(&m, 1));
        return Value();
    }, 0);
    auto transform = [](Vm& v, CallContext& c, bool translate) {
        Ops o{v};
        Value t = c.thisValue, p = c.Arg(0);
        // y = d * py + b * px and x = a * px + c * py; translate adds ty and tx through the script
        // `+`. A point (1, 0) under a = 2, b = 1 maps to (2, 1) before translation.
        Value y = o.Add(o.Mul(o.Get(t, "d"), o.Get(p, "y")), o.Mul(o.Get(t, "b"), o.Get(p, "x")));
        Value x = o.Add(o.Mul(o.Get(t, "a"), o.Get(p, "x")), o.Mul(o.Get(t, "c"), o.Get(p, "y")));
        if (translate) {
            y = o.Add(y, o.Get(t, "ty"));
            x = o.Add(x, o.Get(t, "tx"));
        }
        return New(v, "Point", {x, y});
    };
    // The delta form leaves out tx and ty, which is what invert relies on to map the old
    // translation.
    vm.Method(proto, "deltaTransformPoint", [transform](Vm& v, CallContext& c) { return transform(v, c, false); }, 0);
    vm.Method(proto, "transformPoint", [transform](Vm& v, CallContext& c) { return transform(v, c, true); }, 0);
    vm.Method(proto, "toString", [](Vm& v, CallContext& c) {
        return Value::String(Describe(v, c.thisValue, {{"a", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}, {"tx", "tx"}, {"ty", "ty"}}));
    }, 0);
}

struct ColorTransformData : NativeData {
    // The native store for all eight channels; the script-visible properties are accessors over
    // it.
    ColorTransformValues values;
};

// Returns null for a non-object or for an object without ColorTransformData attached.
ColorTransformData* CtOf(const Value& v) { return v.AsObject() ? v.AsObject()->Data<ColorTransformData>() : nullptr; }

void InstallColorTransform(Vm& vm, Object* geom) {
    Object* proto = vm.NewObject();
    vm.Class("ColorTransform", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        // A non-object this leaves nothing to attach and gives undefined.
        if (!self) return Value();
        auto data = std::make_unique<ColorTransformData>();
        for (size_t i = 0; i < 4; ++i) {
            // Arguments fill by position: the first four set the multipliers, the next four the
            // offsets, and any that are absent keep ColorTransformValues' defaults.
            if (i < c.args.size()) data->values.mul[i] = v.ToNumber(c.args[i]);
            if (i + 4 < c.args.size()) data->values.add[i] = v.ToNumber(c.args[i + 4]);
        }
        self->SetData(std::move(data));
        return Initialised(c);
    }, proto, geom);
    // Accessors in the player's order; they are enumerable on the prototype.
    struct Field {
        // name is the property, add picks the offset array over the multiplier array, and channel
        // indexes that array with red 0, green 1, blue 2, alpha 3.
        const char* name;
        bool add;
        int channel;
    };
    static constexpr Field kFields[] = {{"alphaMultiplier", false, 3}, {"redMultiplier", false, 0},
                                        {"greenMultiplier", false, 1}, {"blueMultiplier", false, 2},
                                        {"alphaOffset", true, 3},      {"redOffset", true, 0},
                                        {"greenOffset", true, 1},      {"blueOffset", true, 2}};
    for (const Field& f : kFields) {
        // f is captured by value, so each of the eight accessor pairs keeps its own field
        // description.
        DefineAccessor(vm, proto, f.name, [f](Vm&, CallContext& c) {
            ColorTransformData* d = CtOf(c.thisValue);
            if (!d) return Value();
            return Number(f.add ? d->values.add[f.channel] : d->values.mul[f.channel]);
        }, [f](Vm& v, CallContext& c) {
            // Converts the argument with ToNumber; on an object without colour data the write is
            // dropped.
            if (ColorTransformData* d = CtOf(c.thisValue)) (f.add ? d->values.add : d->values.mul)[f.channel] = v.ToNumber(c.Arg(0));
            return Value();
        }, 0);
    }
    DefineAccessor(vm, proto, "rgb", [](Vm&, CallContext& c) {
        ColorTransformData* d = CtOf(c.thisValue);
        if (!d) return Value();
        // Each offset goes through ToInt32 and is reinterpreted as unsigned; offsets 255, 128, 0
        // give 0xFF8000, which is 16744448.
        auto channel = [&](int i) { return static_cast<uint32_t>(ToInt32(d->values.add[i])); };
        // The channels are not clamped, so out-of-range offsets spill their bits into neighbouring
        // channels through the OR; the final value is read as a signed 32-bit number.
        return Number(static_cast<double>(static_cast<int32_t>((channel(0) << 16) | (channel(1) << 8) | channel(2))));
    }, [](Vm& v, CallContext& c) {
        ColorTransformData* d = CtOf(c.thisValue);
        if (!d) return Value();
        // Splits the colour into bytes, red from bits 16 to 23 down to blue in bits 0 to 7;
        // multipliers become 0 so the offsets alone set the colour, and alpha is not touched.
        uint32_t rgb = ToUint32(v.ToNumber(c.Arg(0)));
        for (int i = 0; i < 3; ++i) {
            d->values.add[i] = (rgb >> (16 - 8 * i)) & 0xFF;
            d->values.mul[i] = 0;
        }
        return Value();
    }, 0);
    vm.Method(proto, "concat", [](Vm&, CallContext& c) {
        ColorTransformData* self = CtOf(c.thisValue);
        ColorTransformData* other = CtOf(c.Arg(0));
        if (!self || !other) return Value();
        ColorTransformValues& t = self->values;
        // other's values are copied first, so concat with itself reads the old values throughout.
        const ColorTransformValues o = other->values;
        for (int i = 0; i < 4; ++i) {
            // Offset is updated before the multiplier because it needs the old multiplier: t mul
            // 0.5, add 10 with o add 20, mul 2 gives add 20 and mul 1.
            t.add[i] = o.add[i] * t.mul[i] + t.add[i];
            t.mul[i] *= o.mul[i];
        }
        return Value();
    }, 0);
    vm.Method(proto, "toString", [](Vm& v, CallContext& c) {
        std::string text = "(";
        const char* order[] = {"redMultiplier", "greenMultiplier", "blueMultiplier", "alphaMultiplier",
                               "redOffset",     "greenOffset",     "blueOffset",     "alphaOffset"};
        for (const char* name : order) {
            // The opening "(" is the only character before the first field, so the separator is
            // skipped exactly once.
            if (text.size() > 1) text += ", ";
            // Values are read through Get, so the accessors, or script overrides of them, supply
            // the text.
            text += std::string(name) + "=" + v.ToString(Ops{v}.Get(c.thisValue, name));
        }
        return Value::String(text + ")");
    }, 0);
}

// A Transform refers to its clip and reads the display list each time.
struct TransformData : NativeData {
    // The clip object itself, not an id; it is turned into a live clip at each access.
    ClipObject* clip = nullptr;
    // Reports the clip to tracing so it stays alive for as long as the Transform does.
    void TraceRefs(std::vector<Object*>& out) const override {
        if (clip) out.push_back(clip);
    }
};

ClipId TransformClip(Vm& vm, const Value& self) {
    // Any object without TransformData, including a plain object, gives no data and so kNoClip.
    TransformData* d = self.AsObject() ? self.AsObject()->Data<TransformData>() : nullptr;
    // Callers treat a falsy id as no clip and return undefined or do nothing.
    return d && d->clip && vm.Display() ? vm.LiveClip(d->clip) : kNoClip;
}

Value MakeTransform(Vm& vm, ClipObject* clip) {
    // The clip becomes the constructor's only argument, as new Transform(clip) would pass it.
    Value arg = Value::Obj(clip);
    return vm.Construct(GeomClass(vm, "Transform"), std::span<const Value>(&arg, 1));
}

void InstallTransform(Vm& vm, Object* geom) {
    Object* proto = vm.NewObject();
    FunctionObject* ctor = vm.Class("Transform", [](Vm&, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        // The argument must be a clip object; otherwise nothing is attached and the constructor
        // returns undefined.
        ClipObject* clip = c.Arg(0).AsObject() ? c.Arg(0).AsObject()->AsClip() : nullptr;
        if (!self || !clip) return Value();
        auto data = std::make_unique<TransformData>();
        data->clip = clip;
        self->SetData(std::move(data));
        return Initialised(c);
    }, proto, geom);
    ctor->m_makesOwnObject = true;  // without a clip `new` gives undefined
    constexpr uint16_t kFlags = kDontEnum | kDontDelete;
    DefineAccessor(vm, proto, "matrix", [](Vm& v, CallContext& c) {
        ClipId clip = TransformClip(v, c.thisValue);
        // A fresh Matrix is built from the display list on each read, so editing the returned
        // matrix changes nothing until it is assigned back.
        return clip ? MakeMatrix(v, v.Display()->GetMatrix(clip)) : Value();
    }, [](Vm& v, CallContext& c) {
        ClipId clip = TransformClip(v, c.thisValue);
        Object* m = c.Arg(0).AsObject();
        Matrix matrix;
        // Only a real Matrix is taken; anything else leaves the clip alone.
        if (clip && m && v.InstanceOf(m, GeomClass(v, "Matrix")) && ReadMatrix(v, c.Arg(0), matrix))
            v.Display()->SetMatrix(clip, matrix);
        return Value();
    }, kFlags);
    DefineAccessor(vm, proto, "colorTransform", [](Vm& v, CallContext& c) {
        ClipId clip = TransformClip(v, c.thisValue);
        if (!clip) return Value();
        // Engine values are widened through FromEngine into a new ColorTransform each read.
        return MakeColorTransform(v, ColorTransformValues::FromEngine(v.Display()->GetColorTransform(clip)));
    }, [](Vm& v, CallContext& c) {
        ClipId clip = TransformClip(v, c.thisValue);
        ColorTransformValues t;
        // Only an object carrying native colour data is read; the values are narrowed to the
        // engine's type with ToEngine.
        if (clip && ReadColorTransform(c.Arg(0), t)) v.Display()->SetColorTransform(clip, t.ToEngine());
        return Value();
    }, kFlags);
    DefineAccessor(vm, proto, "concatenatedMatrix", [](Vm& v, CallContext& c) {
        ClipId clip = TransformClip(v, c.thisValue);
        // Getter only: the empty setter makes DefineAccessor store no setter.
        return clip ? MakeMatrix(v, v.Display()->GetConcatenatedMatrix(clip)) : Value();
    }, {}, kFlags);
    DefineAccessor(vm, proto, "concatenatedColorTransform", [](Vm& v, CallContext& c) {
        ClipId clip = TransformClip(v, c.thisValue);
        if (!clip) return Value();
        return MakeColorTransform(v, ColorTransformValues::FromEngine(v.Display()->GetConcatenatedColorTransform(clip)));
    }, {}, kFlags);
    DefineAccessor(vm, proto, "pixelBounds", [](Vm& v, CallContext& c) {
        ClipId clip = TransformClip(v, c.thisValue);
        if (!clip) return Value();
        Bounds b = v.Display()->GetPixelBounds(clip);
        // Width and height come from the bounds' extents: xMin 10 and xMax 60 give width 50.
        return MakeRectangle(v, {b.xMin, b.yMin, b.xMax - b.xMin, b.yMax - b.yMin});
    }, {}, kFlags);

    // MovieClip.transform: a new Transform at each read; assigning one copies its clip's
    // matrix and colour transform.
    if (Object* clipProto = vm.Protos().movieClip) {
        // Builds a new Transform on each read, so two reads give two distinct objects over the
        // same clip.
        DefineAccessor(vm, clipProto, "transform", [](Vm& v, CallContext& c) {
            ClipObject* clip = c.thisValue.AsObject() ? c.thisValue.AsObject()->AsClip() : nullptr;
            return clip ? MakeTransform(v, clip) : Value();
        }, [](Vm& v, CallContext& c) {
            ClipObject* self = c.thisValue.AsObject() ? c.thisValue.AsObject()->AsClip() : nullptr;
            // The source must be a Transform over a live clip; its matrix and colour transform are
            // copied, not the Transform itself.
            ClipId from = TransformClip(v, c.Arg(0));
            ClipId to = self && v.Display() ? v.LiveClip(self) : kNoClip;
            if (!from || !to) return Value();
            v.Display()->SetMatrix(to, v.Display()->GetMatrix(from));
            v.Display()->SetColorTransform(to, v.Display()->GetColorTransform(from));
            return Value();
        }, kDontEnum | kDontDelete | kOnlySwf8Up);
    }
}

}  // namespace

Object* Package(Vm& vm, std::string_view dottedPath) {
    // Walks the dotted path from the global object: "flash.geom" finds or makes global.flash, then
    // flash.geom.
    Object* at = vm.Global();
    size_t start = 0;
    while (start <= dottedPath.size()) {
        size_t dot = dottedPath.find('.', start);
        // The final segment, with no dot, is taken to the end of the string by passing npos as the
        // length.
        std::string_view name = dottedPath.substr(start, dot == std::string_view::npos ? dot : dot - start);
        Property* p = at->FindOwn(name, 10);
        Object* next = p ? p->value.AsObject() : nullptr;
        // A missing segment, or one holding a non-object, is replaced by a new empty object;
        // existing package objects are reused, so repeated calls return the same object.
        if (!next) {
            next = vm.NewObject();
            // Segments are hidden from enumeration, and a top-level one also carries kOnlySwf8Up.
            at->Define(name, Value::Obj(next), at == vm.Global() ? kDontEnum | kOnlySwf8Up : kDontEnum);
        }
        at = next;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return at;
}

Property& DefineAccessor(Vm& vm, Object* target, std::string_view name, NativeFunction get, NativeFunction set,
                         uint16_t flags) {
    // The property's value stays undefined; reads and writes go to the native functions attached
    // below.
    Property& p = target->Define(name, Value(), flags);
    p.getter = vm.NewNative(std::move(get));
    // An empty setter leaves the property with a getter only.
    p.setter = set ? vm.NewNative(std::move(set)) : nullptr;
    return p;
}

bool ReadPoint(Vm& vm, const Value& v, double& x, double& y) {
    // Only a non-object is refused; any object is read, and each missing field converts as
    // ToNumber converts undefined.
    if (!v.IsObject()) return false;
    Ops o{vm};
    x = o.Num(o.Get(v, "x"));
    y = o.Num(o.Get(v, "y"));
    return true;
}

bool ReadRectangle(Vm& vm, const Value& v, RectValues& out) {
    if (!v.IsObject()) return false;
    Ops o{vm};
    // Fields are read in x, y, width, height order, each through Get so getters run.
    out = {o.Num(o.Get(v, "x")), o.Num(o.Get(v, "y")), o.Num(o.Get(v, "width")), o.Num(o.Get(v, "height"))};
    return true;
}

bool ReadMatrix(Vm& vm, const Value& v, Matrix& out) {
    if (!v.IsObject()) return false;
    Ops o{vm};
    // Slot order matches kMatrixFields, so field i of the script object lands in the same member
    // each time.
    double* slots[] = {&out.a, &out.b, &out.c, &out.d, &out.tx, &out.ty};
    for (size_t i = 0; i < 6; ++i) *slots[i] = o.Num(o.Get(v, kMatrixFields[i]));
    return true;
}

// Built through the current Point constructor, so its argument rules and any script replacement of
// the class apply.
Value MakePoint(Vm& vm, double x, double y) { return New(vm, "Point", {Number(x), Number(y)}); }

Value MakeRectangle(Vm& vm, const RectValues& r) {
    return New(vm, "Rectangle", {Number(r.x), Number(r.y), Number(r.width), Number(r.height)});
}

Value MakeMatrix(Vm& vm, const Matrix& m) {
    return New(vm, "Matrix", {Number(m.a), Number(m.b), Number(m.c), Number(m.d), Number(m.tx), Number(m.ty)});
}

ColorTransform ColorTransformValues::ToEngine() const {
    // The script side keeps doubles; the engine takes floats, so values are narrowed here.
    auto f = [](double n) { return static_cast<float>(n); };
    // Multipliers red, green, blue, alpha first, then the offsets in the same channel order.
    return {f(mul[0]), f(mul[1]), f(mul[2]), f(mul[3]), f(add[0]), f(add[1]), f(add[2]), f(add[3])};
}

ColorTransformValues ColorTransformValues::FromEngine(const ColorTransform& t) {
    // Regroups the engine's per-channel fields into the two arrays using index 0 red to 3 alpha.
    return {{t.rMul, t.gMul, t.bMul, t.aMul}, {t.rAdd, t.gAdd, t.bAdd, t.aAdd}};
}

bool ReadColorTransform(const Value& v, ColorTransformValues& out) {
    // Reads only native colour data; a plain object with matching field names is refused.
    ColorTransformData* d = CtOf(v);
    if (d) out = d->values;
    return d != nullptr;
}

Value MakeColorTransform(Vm& vm, const ColorTransformValues& t) {
    // Constructed with no arguments, then the native values are overwritten; if no colour data
    // ends up attached, the result is returned unchanged.
    Value r = vm.Construct(GeomClass(vm, "ColorTransform"), {});
    if (ColorTransformData* d = CtOf(r)) d->values = t;
    return r;
}

void InstallGeomBuiltins(Vm& vm) {
    // The installers construct nothing, and classes are looked up through GeomClass only when
    // methods run, so none of them needs another's class to exist yet.
    Object* geom = GeomPackage(vm);
    InstallRectangle(vm, geom);
    InstallPoint(vm, geom);
    InstallMatrix(vm, geom);
    InstallColorTransform(vm, geom);
    InstallTransform(vm, geom);
}

}  // namespace velmora::avm1
