// MovieClip, Button and TextField methods, reached through the DisplayHost.
#include <cmath>

#include "engine/avm1/builtins.h"

namespace velmora::avm1 {

namespace {

// An object argument is used as it is, and a string is resolved as a path from `this`. The result
// must be a clip that is still live; anything else gives kNoClip.
ClipId ClipArg(Vm& vm, CallContext& c, size_t i) {
    Value v = c.Arg(i);
    Object* o = v.AsObject();
    if (!o && v.IsString()) o = vm.ResolvePath(c.thisValue.AsObject(), v.AsString(), c.thisValue.AsObject());
    ClipObject* clip = o ? o->AsClip() : nullptr;
    return clip ? vm.LiveClip(clip) : kNoClip;
}

// A numeric string is a one-based frame number, and any other string is a frame label. An unknown
// label, or a number that lands below frame 1, does nothing and neither plays nor stops the clip.
void Goto(Vm& vm, DisplayHost& d, ClipId clip, const Value& frame, bool play) {
    int index = -1;
    if (frame.IsString()) {
        double n = StringToNumber(frame.AsString(), vm.Version());
        // "3" gives index 2, and "2.7" is cut to index 1; "intro" is looked up as a label, and -1
        // from an unknown label ends the call below.
        index = std::isnan(n) ? d.FrameOfLabel(clip, frame.AsString()) : static_cast<int>(n) - 1;
        if (index < 0) return;
    } else {
        double n = vm.ToNumber(frame);
        if (!std::isfinite(n) || n < 1) return;  // frame 0 and below go nowhere
        index = static_cast<int>(n) - 1;
    }
    d.GotoFrame(clip, index);
    if (play) {
        d.Play(clip);
    } else {
        d.Stop(clip);
    }
}

// Copies the initObject's properties onto a new clip and applies a registered class.
Value Finish(Vm& vm, ClipId clip, const Value& init, std::string_view linkageId) {
    // If creation gave no clip, the result is undefined.
    if (!clip) return {};
    ClipObject* obj = vm.ObjectForClip(clip);
    // An empty linkage id applies no registered class.
    vm.MakeInstance(obj, linkageId.empty() ? nullptr : vm.RegisteredClass(linkageId), init.AsObject());
    return Value::Obj(obj);
}

Value BoundsObject(Vm& vm, const Bounds& b) {
    Object* o = vm.NewObject();
    vm.Set(o, "xMin", Value::Number(b.xMin));
    vm.Set(o, "xMax", Value::Number(b.xMax));
    vm.Set(o, "yMin", Value::Number(b.yMin));
    vm.Set(o, "yMax", Value::Number(b.yMax));
    return Value::Obj(o);
}

void InstallMovieClip(Vm& vm, Object* mc) {
    ClipMethod(vm, mc, "play", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        d.Play(clip);
        return Value();
    });
    ClipMethod(vm, mc, "stop", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        d.Stop(clip);
        return Value();
    });
    // CurrentFrame is one-based, so subtracting 1 makes the index zero-based. prevFrame on frame 1
    // computes -1, skips the goto and still stops the clip.
    auto step = [](int delta) {
        return [delta](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
            int next = static_cast<int>(d.GetProperty(clip, ClipProp::CurrentFrame).number) - 1 + delta;
            if (next >= 0) d.GotoFrame(clip, next);
            d.Stop(clip);
            return Value();
        };
    };
    ClipMethod(vm, mc, "nextFrame", step(1));
    ClipMethod(vm, mc, "prevFrame", step(-1));
    ClipMethod(vm, mc, "gotoAndPlay", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        Goto(v, d, clip, c.Arg(0), true);
        return Value();
    });
    ClipMethod(vm, mc, "gotoAndStop", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        Goto(v, d, clip, c.Arg(0), false);
        return Value();
    });
    ClipMethod(vm, mc, "getDepth", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        return Value::Number(d.Depth(clip));
    });
    // Searches the children in order and returns the first one at that depth; with no argument, or
    // no match, the result is undefined.
    ClipMethod(vm, mc, "getInstanceAtDepth", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) -> Value {
        if (c.args.empty()) return {};
        const int depth = v.ToInt32(c.args[0]);
        for (ClipId child : d.Children(clip))
            if (d.Depth(child) == depth) return Value::Obj(v.ObjectForClip(child));
        return {};
    });
    ClipMethod(vm, mc, "getNextHighestDepth", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        return Value::Number(d.NextHighestDepth(clip));
    });
    ClipMethod(vm, mc, "swapDepths", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        // A clip argument takes precedence; a plain number is taken as the target depth, and any
        // other argument does nothing.
        if (ClipId other = ClipArg(v, c, 0)) {
            // Only with a sibling: a clip elsewhere in the tree leaves both where they are.
            if (d.Parent(other) == d.Parent(clip)) d.SwapDepths(clip, d.Depth(other));
        } else if (c.Arg(0).IsNumber()) {
            d.SwapDepths(clip, v.ToInt32(c.Arg(0)));
        }
        return Value();
    });
    ClipMethod(vm, mc, "duplicateMovieClip", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        // Arguments convert in order (their toString and valueOf may be scripts).
        const std::string name = StringArg(v, c, 0);
        const int depth = v.ToInt32(c.Arg(1));
        // Passes no linkage id, so no registered class is applied.
        return Finish(v, d.Duplicate(clip, name, depth), c.Arg(2), {});
    });
    ClipMethod(vm, mc, "removeMovieClip", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        d.Remove(clip);
        return Value();
    });
    ClipMethod(vm, mc, "attachMovie", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        const std::string id = StringArg(v, c, 0);
        const std::string name = StringArg(v, c, 1);
        const int depth = v.ToInt32(c.Arg(2));
        // Passes the linkage id, so a class registered for it becomes the new clip's class.
        return Finish(v, d.Attach(clip, id, name, depth), c.Arg(3), id);
    });
    ClipMethod(vm, mc, "createEmptyMovieClip", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        const std::string name = StringArg(v, c, 0);
        const int depth = v.ToInt32(c.Arg(1));
        return Finish(v, d.CreateEmpty(clip, name, depth), Value(), {});
    });
    ClipMethod(vm, mc, "createTextField", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        const std::string name = StringArg(v, c, 0);
        const int depth = v.ToInt32(c.Arg(1));
        double x = NumberArg(v, c, 2, 0), y = NumberArg(v, c, 3, 0);
        // Arguments 4 and 5 are width and height, and the box holds corners: x 10, width 100 gives
        // xMin 10, xMax 110.
        Bounds box{x, y, x + NumberArg(v, c, 4, 0), y + NumberArg(v, c, 5, 0)};
        return Finish(v, d.CreateTextField(clip, name, depth, box), Value(), {});
    });
    ClipMethod(vm, mc, "getBytesLoaded", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        return Value::Number(d.BytesLoaded(clip));
    });
    ClipMethod(vm, mc, "getBytesTotal", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        return Value::Number(d.BytesTotal(clip));
    });
    ClipMethod(vm, mc, "hitTest", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        // With two or more arguments this is a point test, with the third argument as its flag.
        // Otherwise it is a clip test, which gives false for a clip that is missing or no longer
        // live.
        if (c.args.size() >= 2)
            return Value::Bool(d.HitTestPoint(clip, v.ToNumber(c.args[0]), v.ToNumber(c.args[1]), v.ToBool(c.Arg(2))));
        ClipId other = ClipArg(v, c, 0);
        return Value::Bool(other && d.HitTestClip(clip, other));
    });
    // setMask(clip or path): true when it names a clip; null or undefined take the mask
    // away; anything else changes nothing.
    ClipMethod(vm, mc, "setMask", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) -> Value {
        if (c.args.empty()) return {};
        const Value& arg = c.args[0];
        if (arg.IsNullish()) {
            d.SetMask(clip, kNoClip);
            return Value::Bool(true);
        }
        Object* o = arg.AsObject();
        if (!o) {
            // A path is resolved from the clip's parent, or from the clip itself when it has no
            // parent.
            const ClipId parent = d.Parent(clip);
            Object* base = v.ObjectForClip(parent ? parent : clip);
            o = v.ResolvePath(base, v.ToString(arg), c.thisValue.AsObject());
        }
        ClipObject* maskObject = o ? v.Redirect(o)->AsClip() : nullptr;
        const ClipId mask = maskObject ? v.LiveClip(maskObject) : kNoClip;
        // A clip cannot mask itself, and a target that does not resolve to a live clip gives
        // false.
        if (!mask || mask == clip) return Value::Bool(false);
        d.SetMask(clip, mask);
        return Value::Bool(true);
    });
    ClipMethod(vm, mc, "getBounds", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        // The argument names the coordinate space; if it does not resolve to a clip, the result is
        // undefined.
        ClipId space = c.args.empty() ? clip : ClipArg(v, c, 0);
        if (!space) return Value();
        return BoundsObject(v, d.GetBounds(clip, space));
    });
    auto convert = [](bool toGlobal) {
        return [toGlobal](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
            // Reads x and y from the point object, converts them, and writes them back onto the
            // same object. A non-object argument does nothing.
            Object* pt = c.Arg(0).AsObject();
            if (!pt) return Value();
            double x = v.ToNumber(v.Get(pt, "x")), y = v.ToNumber(v.Get(pt, "y"));
            if (toGlobal) {
                d.LocalToGlobal(clip, x, y);
            } else {
                d.GlobalToLocal(clip, x, y);
            }
            v.Set(pt, "x", Value::Number(x));
            v.Set(pt, "y", Value::Number(y));
            return Value();
        };
    };
    ClipMethod(vm, mc, "localToGlobal", convert(true));
    ClipMethod(vm, mc, "globalToLocal", convert(false));
    ClipMethod(vm, mc, "startDrag", [](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        // Arguments 1 to 4 are left, top, right and bottom. They apply only when all four are
        // present.
        Bounds limits{NumberArg(v, c, 1, 0), NumberArg(v, c, 2, 0), NumberArg(v, c, 3, 0), NumberArg(v, c, 4, 0)};
        d.StartDrag(clip, v.ToBool(c.Arg(0)), c.args.size() >= 5 ? &limits : nullptr);
        return Value();
    });
    ClipMethod(vm, mc, "stopDrag", [](Vm&, CallContext&, DisplayHost& d, ClipId) {
        d.StopDrag();
        return Value();
    });
    // After case folding, "get" gives 1 and "post" gives 2; any other value, including a missing
    // one, gives 0.
    auto method = [](Vm& v, CallContext& c, size_t i) {
        std::string m = FoldCase(StringArg(v, c, i));
        return m == "get" ? 1 : m == "post" ? 2 : 0;
    };
    ClipMethod(vm, mc, "loadMovie", [method](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        const std::string url = StringArg(v, c, 0);
        d.LoadMovie(clip, url, method(v, c, 1));
        return Value();
    });
    ClipMethod(vm, mc, "loadVariables", [method](Vm& v, CallContext& c, DisplayHost& d, ClipId clip) {
        const std::string url = StringArg(v, c, 0);
        d.LoadVariables(clip, url, method(v, c, 1));
        return Value();
    });
    ClipMethod(vm, mc, "unloadMovie", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
        d.UnloadMovie(clip);
        return Value();
    });
    // Registered with vm.Method rather than ClipMethod, so no clip is looked up; the request goes
    // straight to the host.
    vm.Method(mc, "getURL", [method](Vm& v, CallContext& c) {
        const std::string url = StringArg(v, c, 0);
        const std::string window = StringArg(v, c, 1);
        v.HostEnv().GetUrl(url, window, method(v, c, 2));
        return Value();
    });
    InstallDrawingMethods(vm, mc);
}

}  // namespace

void InstallDisplayBuiltins(Vm& vm) {
    auto& p = vm.Protos();
    p.movieClip = vm.NewObject();
    // A plain script function in the player: super() from a subclass answers undefined.
    vm.Class("MovieClip", [](Vm&, CallContext&) { return Value(); }, p.movieClip);
    InstallMovieClip(vm, p.movieClip);

    p.button = vm.NewObject();
    // Button and TextField return `this` when constructed, unlike MovieClip above.
    vm.Class("Button", [](Vm&, CallContext& c) { return c.thisValue; }, p.button);
    p.textField = vm.NewObject();
    vm.Class("TextField", [](Vm&, CallContext& c) { return c.thisValue; }, p.textField);
    // Of the clip methods, Button and TextField get only getDepth here.
    for (Object* proto : {p.button, p.textField}) {
        ClipMethod(vm, proto, "getDepth", [](Vm&, CallContext&, DisplayHost& d, ClipId clip) {
            return Value::Number(d.Depth(clip));
        });
    }
    InstallTextBuiltins(vm);
    InstallEnvironmentBuiltins(vm);
    InstallSoundBuiltins(vm);
}

}  // namespace velmora::avm1
