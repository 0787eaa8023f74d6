/*
 * Runs AVM1 action bytecode, both timeline blocks (RunBlock) and script functions (RunFunction).
 * Each entry point builds a Frame holding the version, scope chain, registers, constant pool,
 * `this` and target clip, then passes it to ExecuteAll. ExecuteAll drives ExecuteRange, which
 * decodes records one by one. ExecuteRange handles control flow (jumps, with, try, function
 * definitions, WaitForFrame) itself and sends every other opcode to ExecuteSimpleOp or
 * ExecuteTimelineOp. Nested with/try bodies run as sub-ranges and report a Flow: normal, return,
 * or a jump outside the sub-range that the enclosing range either takes or passes further out. The
 * constant pool and the block operand stack live on the Vm between runs, and SuperObject resolves
 * `super` lookups relative to a method's home object.
 */
#include "engine/avm1/interpreter.h"

#include <algorithm>

#include "engine/avm1/frame.h"

namespace velmora::avm1 {

namespace {

// DefineFunction2 flags.
enum : uint16_t {
    // Each preload bit fills the next register, counting from 1. Each suppress bit keeps the
    // matching local name from being defined.
    kPreloadThis = 0x01, kSuppressThis = 0x02, kPreloadArguments = 0x04, kSuppressArguments = 0x08,
    kPreloadSuper = 0x10, kSuppressSuper = 0x20, kPreloadRoot = 0x40, kPreloadParent = 0x80,
    kPreloadGlobal = 0x100,
};
// Try flags.
enum : uint8_t { kHasCatch = 0x01, kHasFinally = 0x02, kCatchInRegister = 0x04 };

// Declared ahead because ExecuteTry and with bodies reach it again through Nested.
Flow ExecuteRange(Frame& f, size_t begin, size_t end);

// Gives undefined when obj is not a clip, LiveClip yields no id, or the clip has no display
// parent.
Value DisplayParent(Vm& vm, Object* obj) {
    ClipObject* clip = obj ? obj->AsClip() : nullptr;
    ClipId id = clip ? vm.LiveClip(clip) : kNoClip;
    ClipId parent = id ? vm.Display()->Parent(id) : kNoClip;
    return parent ? Value::Obj(vm.ObjectForClip(parent)) : Value();
}

// Writes past the register file are dropped, so a bad index in the bytecode never grows it.
void SetRegister(Frame& f, size_t index, Value v) {
    if (index < f.registers.size()) f.registers[index] = std::move(v);
}

// The payload is a run of type-tagged values read until its end: 0 string, 1 float, 2 null, 3
// undefined, 4 register, 5 boolean, 6 double, 7 int32, 8/9 pool index of one or two bytes.
void ExecutePush(Frame& f, const ActionRecord& a) {
    PayloadReader r(a.payload);
    while (!r.AtEnd()) {
        uint8_t type = r.U8();
        switch (type) {
        case 0: f.Push(Value::String(f.Text(r.CString()))); break;
        case 1: f.Push(Value::Number(r.F32())); break;
        case 2: f.Push(Value::Null()); break;
        case 3: f.Push(Value()); break;
        case 4: {
            uint8_t reg = r.U8();
            f.Push(reg < f.registers.size() ? f.registers[reg] : Value());
            break;
        }
        case 5: f.Push(Value::Bool(r.U8() != 0)); break;
        case 6: f.Push(Value::Number(r.F64())); break;
        // The 32 bits are taken as signed, so 0xFFFFFFFF pushes -1.
        case 7: f.Push(Value::Number(static_cast<int32_t>(r.U32()))); break;
        case 8:
        case 9: {
            size_t index = type == 8 ? r.U8() : r.U16();
            // With no pool, or an index past its end, the value pushed is undefined rather than an
            // error.
            if (f.pool && index < f.pool->size()) {
                f.Push(Value::String((*f.pool)[index]));
            } else {
                f.Push(Value());
            }
            break;
        }
        default: return;  // unknown type: the rest of the record cannot be read
        }
        // If the payload ran out mid-value, the value just pushed is taken back off and reading
        // stops.
        if (r.Failed()) {
            f.Pop();
            return;
        }
    }
}

// Replaces both the frame's pool and the Vm's remembered one, which later blocks start from. The
// loop stops at the payload end, so the pool can hold fewer than `count` entries.
void ExecuteConstantPool(Frame& f, const ActionRecord& a) {
    PayloadReader r(a.payload);
    uint16_t count = r.U16();
    auto pool = std::make_shared<std::vector<std::string>>();
    // Bounds the reservation by the payload size, so a large count cannot reserve more than the
    // payload could fill.
    pool->reserve(std::min<size_t>(count, a.payload.size()));
    for (uint16_t i = 0; i < count && !r.AtEnd(); ++i) pool->push_back(f.Text(r.CString()));
    f.vm.m_constantPool = pool;
    f.pool = std::move(pool);
}

// DefineFunction/DefineFunction2: returns the position after the body.
size_t ExecuteDefineFunction(Frame& f, const ActionRecord& a, size_t end) {
    // Only builds the definition: the body is the codeSize bytes after the record. It runs when
    // the function is called, not here.
    auto def = std::make_shared<ScriptFunctionDef>();
    PayloadReader r(a.payload);
    def->name = f.Text(r.CString());
    uint16_t paramCount = r.U16();
    def->isFunction2 = a.code == static_cast<uint8_t>(Op::DefineFunction2);
    if (def->isFunction2) {
        def->registerCount = r.U8();
        def->flags = r.U16();
    }
    for (uint16_t i = 0; i < paramCount && !r.Failed(); ++i) {
        ScriptFunctionDef::Param p;
        if (def->isFunction2) p.reg = r.U8();
        p.name = f.Text(r.CString());
        def->params.push_back(std::move(p));
    }
    size_t codeSize = r.U16();
    def->code = f.code;
    def->begin = a.next;
    // Example: next 100, codeSize 40, end 120 gives a body of [100, 120), and execution resumes at
    // 120.
    def->end = std::min(a.next + codeSize, end);

    Vm& vm = f.vm;
    auto* fn = vm.Make<FunctionObject>(vm.Protos().function, std::shared_ptr<const ScriptFunctionDef>(def), f.scope,
                                       f.pool, f.baseTarget);
    // The fresh prototype and its `constructor` back link are both non-enumerable.
    Object* proto = vm.NewObject();
    proto->Define("constructor", Value::Obj(fn), kDontEnum);
    fn->Define("prototype", Value::Obj(proto), kDontEnum);
    // An unnamed definition is an expression value left on the stack. A named one becomes a local
    // variable.
    if (def->name.empty()) {
        f.Push(Value::Obj(fn));
    } else {
        DefineLocal(f, def->name, Value::Obj(fn), false);
    }
    return def->end;
}

// Runs a nested range (with/try bodies) and maps its flow onto ours.
bool Nested(Frame& f, size_t begin, size_t end, size_t outerEnd, Flow& flow) {
    flow = ExecuteRange(f, begin, std::min(end, outerEnd));
    return flow.kind != Flow::Kind::Normal;
}

// The try, catch and finally blocks follow the record back to back, with their sizes taken from
// the payload. `next` is set past all three, clipped to `end`.
Flow ExecuteTry(Frame& f, const ActionRecord& a, size_t end, size_t& next) {
    PayloadReader r(a.payload);
    uint8_t flags = r.U8();
    size_t trySize = r.U16(), catchSize = r.U16(), finallySize = r.U16();
    std::string catchName;
    uint8_t catchRegister = 0;
    if (flags & kCatchInRegister) {
        catchRegister = r.U8();
    } else {
        catchName = f.Text(r.CString());
    }
    size_t tryBegin = a.next, catchBegin = tryBegin + trySize, finallyBegin = catchBegin + catchSize;
    next = std::min(finallyBegin + finallySize, end);

    Flow flow;
    bool pending = false;
    Value thrown;
    // A throw part-way through may leave operands behind. The stack is cut back to this depth, and
    // never grown.
    size_t stackDepth = f.stack.size();
    try {
        Nested(f, tryBegin, catchBegin, end, flow);
    } catch (const ScriptThrow& t) {
        f.stack.resize(std::min(f.stack.size(), stackDepth));
        if (flags & kHasCatch) {
            if (flags & kCatchInRegister) {
                SetRegister(f, catchRegister, t.value);
            } else {
                DefineLocal(f, catchName, t.value, false);
            }
            try {
                Nested(f, catchBegin, finallyBegin, end, flow);
            } catch (const ScriptThrow& inner) {
                pending = true;
                thrown = inner.value;
            }
        } else {
            pending = true;
            thrown = t.value;
        }
    }
    // Finally runs whatever try and catch did. A return or outward jump from it replaces any
    // pending throw or earlier flow. Otherwise the earlier return value is put back.
    if ((flags & kHasFinally) && finallySize > 0) {
        Value savedReturn = f.returnValue;
        Flow finallyFlow;
        if (Nested(f, finallyBegin, finallyBegin + finallySize, end, finallyFlow)) return finallyFlow;
        f.returnValue = savedReturn;
    }
    if (pending) throw ScriptThrow{thrown};
    // The try body's jump over the catch block lands inside this structure: done.
    if (flow.kind == Flow::Kind::Jump && flow.target >= catchBegin && flow.target <= next) return {};
    return flow;
}

// Calls are where Flash looks whether the running code's clip is still on the display
// list; a method call on undefined or null calls nothing and looks at nothing.
bool CanRemoveTimeline(const Frame& f, Op op) {
    if (!f.baseOnStage) return false;
    if (op == Op::CallFunction || op == Op::NewObject) return true;
    if (op != Op::CallMethod && op != Op::NewMethod) return false;
    if (f.stack.size() < 2) return false;
    return !f.stack[f.stack.size() - 2].IsNullish();
}

// Runs records in [begin, end). It returns Normal on running off the end, Return on a return, or
// Jump when a target lies outside this range, leaving the decision to the caller.
Flow ExecuteRange(Frame& f, size_t begin, size_t end) {
    std::span<const uint8_t> bytes(f.code->bytes);
    end = std::min(end, bytes.size());
    size_t pos = begin;
    // Skipped records still count toward CountActions.
    int skip = 0;  // WaitForFrame: actions to skip
    ActionRecord a;
    while (pos < end && ReadAction(bytes, pos, end, a)) {
        f.vm.CountActions(1);
        size_t next = a.next;
        if (skip > 0) {
            --skip;
            pos = next;
            continue;
        }
        auto op = static_cast<Op>(a.code);
        switch (op) {
        case Op::Push: ExecutePush(f, a); break;
        case Op::ConstantPool: ExecuteConstantPool(f, a); break;
        case Op::StoreRegister:
            if (!a.payload.empty()) SetRegister(f, a.payload[0], f.Top());
            break;
        case Op::Jump:
        case Op::If: {
            if (a.payload.size() < 2) break;
            // The offset is a signed little-endian 16-bit value from the end of the record.
            // Example: next 50 and bytes FE FF give offset -2, so the target is 48.
            auto offset = static_cast<int16_t>(a.payload[0] | (a.payload[1] << 8));
            if (op == Op::If && !ToBoolean(f.Pop(), f.version)) break;
            auto target = static_cast<int64_t>(next) + offset;
            // A target equal to `end` stays here and simply ends the loop. Targets inside the code
            // but outside this range go to an enclosing range, and targets off the code end the
            // block.
            if (target < static_cast<int64_t>(begin) || target > static_cast<int64_t>(end)) {
                if (target < 0 || target >= static_cast<int64_t>(bytes.size())) return {};  // off the block: done
                return {Flow::Kind::Jump, static_cast<size_t>(target)};
            }
            next = static_cast<size_t>(target);
            break;
        }
        case Op::DefineFunction:
        case Op::DefineFunction2: next = ExecuteDefineFunction(f, a, end); break;
        case Op::Return:
            f.returnValue = f.Pop();
            return {Flow::Kind::Return};
        // The body runs with the converted object as the innermost scope, restored on both normal
        // exit and exceptions. A value that gives no object skips the body entirely.
        case Op::With: {
            PayloadReader r(a.payload);
            size_t size = r.U16();
            Value v = f.Pop();
            Object* obj = f.vm.ToObject(v);
            size_t bodyEnd = std::min(a.next + size, end);
            if (obj) {
                ScopePtr saved = f.scope;
                f.scope = std::make_shared<Scope>(Scope{Scope::Kind::With, obj, saved});
                Flow flow;
                try {
                    Nested(f, a.next, bodyEnd, end, flow);
                } catch (...) {
                    f.scope = saved;
                    throw;
                }
                f.scope = saved;
                if (flow.kind == Flow::Kind::Return) return flow;
                if (flow.kind == Flow::Kind::Jump) {
                    // A jump out of this range is passed further out. A jump inside it continues
                    // from the target.
                    if (flow.target < begin || flow.target > end) return flow;
                    next = flow.target;
                    break;
                }
            }
            next = bodyEnd;
            break;
        }
        case Op::Try: {
            Flow flow = ExecuteTry(f, a, end, next);
            if (flow.kind == Flow::Kind::Return) return flow;
            if (flow.kind == Flow::Kind::Jump) {
                if (flow.target < begin || flow.target > end) return flow;
                next = flow.target;
            }
            break;
        }
        // WaitForFrame reads its frame from the payload. WaitForFrame2 pops a 1-based frame and
        // subtracts 1. Without a display host or target clip, the frame counts as loaded.
        case Op::WaitForFrame:
        case Op::WaitForFrame2: {
            PayloadReader r(a.payload);
            int frame = 0;
            ClipId clip = TargetClip(f);
            if (op == Op::WaitForFrame) {
                frame = r.U16();
            } else {
                Value v = f.Pop();
                frame = static_cast<int>(f.vm.ToNumber(v)) - 1;
            }
            int count = r.U8();
            DisplayHost* d = f.vm.Display();
            bool loaded = !d || !clip || d->FrameLoaded(clip, frame);
            if (!loaded) skip = count;
            break;
        }
        default: {
            // Checked before the op runs, because running it consumes the stack operands
            // CanRemoveTimeline looks at.
            const bool checksTimeline = CanRemoveTimeline(f, op);
            if (!ExecuteSimpleOp(f, a.code)) ExecuteTimelineOp(f, a);
            // Code whose clip a call removed stops after that call, as in Flash.
            if (checksTimeline && f.vm.LeftDisplayList(f.baseTarget)) return {Flow::Kind::Return};
            break;
        }
        }
        pos = next;
    }
    return {};
}

// Runs the whole block, following jumps that leave nested ranges.
void ExecuteAll(Frame& f, size_t begin, size_t end) {
    Flow flow = ExecuteRange(f, begin, end);
    while (flow.kind == Flow::Kind::Jump && flow.target >= begin && flow.target < end)
        flow = ExecuteRange(f, flow.target, end);
}

}  // namespace

// Reads start at LookupStart with m_this as `this`. Without a start object the name is not handled
// here.
bool SuperObject::GetNative(Vm& vm, std::string_view name, Value& out) {
    Object* start = LookupStart();
    if (!start) return false;
    out = vm.GetFrom(start, name, m_this);
    return true;
}

// Counts how many prototype steps above `this` the home object lies, stopping after 256 steps.
// Home can then recompute it from `this`. If home is not found, m_depth is left untouched here.
SuperObject::SuperObject(Value thisValue, Object* home) : Object(nullptr), m_this(std::move(thisValue)), m_home(home) {
    int depth = 0;
    for (Object* o = m_this.AsObject(); o && depth < 256; o = o->Proto(), ++depth) {
        if (o == home) {
            m_depth = depth;
            break;
        }
    }
    // Its own __proto__ is the one of the object lookups start at.
    if (Object* start = LookupStart()) SetProto(start->Proto());
}

// Walks m_depth prototypes up from `this`, falling back to m_home otherwise. A clip object is
// never returned as home.
Object* SuperObject::Home() const {
    Object* home = m_home;
    if (m_depth >= 0) {
        home = m_this.AsObject();
        for (int i = 0; i < m_depth && home; ++i) home = home->Proto();
    }
    return home && !home->AsClip() ? home : nullptr;
}

// Calls the home's `__constructor__` with the original `this` and arguments, passing the lookup
// start along so nested super calls go one level higher.
Value SuperObject::CallConstructor(Vm& vm, std::span<const Value> args) {
    Object* home = Home();
    if (!home) return {};
    Value ctor = vm.GetFrom(home, "__constructor__", m_this, nullptr, false);
    return vm.CallSuperConstructor(ctor.AsObject(), m_this, args, LookupStart());
}

// Reports `this` and the home object so the collector keeps them alive as long as the super
// object.
void SuperObject::TraceRefs(std::vector<Object*>& out) const {
    Object::TraceRefs(out);
    if (m_this.AsObject()) out.push_back(m_this.AsObject());
    if (m_home) out.push_back(m_home);
}

// Timeline code gets four registers and a scope chain of the target clip, then globals from SWF 5
// on.
void Interpreter::RunBlock(Vm& vm, std::shared_ptr<const CodeBlock> code, Object* target) {
    Frame f(vm);
    f.version = code->swfVersion;
    f.code = std::move(code);
    vm.SetVersion(f.version);
    // SWF 4 movies knew no globals (not even NaN): their names start on the timeline.
    auto global = f.version < 5 ? nullptr : std::make_shared<Scope>(Scope{Scope::Kind::Global, vm.Global(), nullptr});
    f.scope = std::make_shared<Scope>(Scope{Scope::Kind::Target, target, global});
    f.thisValue = Value::Obj(target);
    f.baseTarget = f.target = target;
    // Recorded at the start: only code whose clip was on stage stops when a call removes it.
    f.baseOnStage = !vm.LeftDisplayList(target);
    f.registers.resize(4);
    f.pool = vm.m_constantPool;
    // The Vm's block stack is borrowed. The guard hands it back even when a throw escapes, so
    // leftover operands carry into the next block.
    f.stack = std::move(vm.m_blockStack);
    struct HandBackStack {
        Frame& f;
        ~HandBackStack() { f.vm.m_blockStack = std::move(f.stack); }
    } handBack{f};
    ExecuteAll(f, 0, f.code->bytes.size());
}

Value Interpreter::RunFunction(Vm& vm, FunctionObject* fn, const Value& thisValue, std::span<const Value> args,
                               Object* home) {
    const ScriptFunctionDef& def = *fn->Def();
    Frame f(vm);
    f.code = def.code;
    // A function is SWF 5 code even inside an SWF 4 movie.
    f.version = std::max(def.code->swfVersion, 5);
    vm.SetVersion(f.version);
    f.pool = fn->Pool();
    f.callee = fn;
    f.thisValue = thisValue;
    // A method that is an own property of this has its home one step up, as if
    // found on this's prototype.
    Object* self = thisValue.AsObject();
    // Example: with `o.m()`, where m is an own property of o, home is o or absent, so f.home
    // becomes o's prototype.
    f.home = home && home != self ? home : (self ? self->Proto() : nullptr);
    // The target is the function's defining clip, passed through Redirect, or the root when it has
    // none.
    f.baseTarget = f.target = fn->BaseClip() ? vm.Redirect(fn->BaseClip()) : vm.RootObject();
    // SWF 5 code runs on the timeline of a clip it is called on.
    if (f.version < 6 && self && self->AsClip()) f.baseTarget = f.target = self;
    f.baseOnStage = !vm.LeftDisplayList(f.baseTarget);

    f.locals = vm.Make<Object>(nullptr);
    // A function with no captured scope chain resolves names on its target clip and then globals.
    ScopePtr captured = fn->ScopeChain();
    if (!captured) {
        auto global = std::make_shared<Scope>(Scope{Scope::Kind::Global, vm.Global(), nullptr});
        captured = std::make_shared<Scope>(Scope{Scope::Kind::Target, f.baseTarget, global});
    }
    f.scope = std::make_shared<Scope>(Scope{Scope::Kind::Local, f.locals, captured});

    ArrayObject* arguments = vm.NewArray();
    for (const Value& v : args) arguments->Push(v);
    arguments->Define("callee", Value::Obj(fn), kDontEnum);
    // `caller` is the function running when this call began, or null at top level. The guard
    // restores it on any exit.
    arguments->Define("caller", vm.m_runningFunction ? Value::Obj(vm.m_runningFunction) : Value::Null(), kDontEnum);
    struct RunningFunction {
        Vm& vm;
        FunctionObject* saved;
        ~RunningFunction() { vm.m_runningFunction = saved; }
    } running{vm, vm.m_runningFunction};
    vm.m_runningFunction = fn;
    f.arguments = arguments;

    size_t preloads = 0;
    uint16_t flags = def.flags;
    if (def.isFunction2) {
        for (uint16_t bit : {kPreloadThis, kPreloadArguments, kPreloadSuper, kPreloadRoot, kPreloadParent,
                             kPreloadGlobal})
            if (flags & bit) ++preloads;
    }
    // Example: flags this|arguments|global give three preloads. With registerCount 2 that makes 4
    // registers, filling registers 1 to 3. Plain functions get 4.
    size_t regCount = def.isFunction2 ? std::max<size_t>(def.registerCount, preloads + 1) : 4;
    for (const auto& p : def.params) regCount = std::max<size_t>(regCount, static_cast<size_t>(p.reg) + 1);
    f.registers.resize(regCount);

    if (def.isFunction2) {
        size_t reg = 1;
        auto superObject = [&] { return Value::Obj(vm.Make<SuperObject>(thisValue, f.home)); };
        // Each preload takes a register even when the name is also suppressed; then
        // this and super stay undefined, while arguments is loaded all the same.
        if (flags & kPreloadThis) f.registers[reg++] = (flags & kSuppressThis) ? Value() : thisValue;
        if (flags & kPreloadArguments) f.registers[reg++] = Value::Obj(arguments);
        if (flags & kPreloadSuper) f.registers[reg++] = (flags & kSuppressSuper) ? Value() : superObject();
        // The player fills _global before _parent, and _parent is the display
        // parent even where a variable of that name hides it.
        if (flags & kPreloadRoot) f.registers[reg++] = Value::Obj(vm.RootObject());
        if (flags & kPreloadGlobal) f.registers[reg++] = Value::Obj(vm.Global());
        if (flags & kPreloadParent) f.registers[reg++] = DisplayParent(vm, f.baseTarget);
        // The local `arguments` exists only when neither preloaded nor suppressed. `super` is
        // handled the same way.
        if (!(flags & (kPreloadArguments | kSuppressArguments)))
            f.locals->SetOwn("arguments", Value::Obj(arguments), f.version);
        if (!(flags & (kPreloadSuper | kSuppressSuper))) f.locals->SetOwn("super", superObject(), f.version);
        // Without a `this` variable the name reads as on the timeline: the clip itself.
        if (flags & (kPreloadThis | kSuppressThis)) f.thisValue = Value::Obj(f.baseTarget);
    } else {
        f.locals->SetOwn("arguments", Value::Obj(arguments), f.version);
        f.locals->SetOwn("super", Value::Obj(vm.Make<SuperObject>(thisValue, f.home)), f.version);
    }
    // Parameters with register 0 become named locals. Missing arguments are undefined, and extra
    // ones appear only in `arguments`.
    for (size_t i = 0; i < def.params.size(); ++i) {
        Value arg = i < args.size() ? args[i] : Value();
        const auto& p = def.params[i];
        if (p.reg) {
            f.registers[p.reg] = arg;
        } else {
            f.locals->SetOwn(p.name, arg, f.version);
        }
    }
    ExecuteAll(f, def.begin, def.end);
    // Stays undefined when the body ends without a Return.
    return f.returnValue;
}

}  // namespace velmora::avm1
