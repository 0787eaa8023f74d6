// The Sound class: settings per target clip, sounds attached by linkage name and played
// through the movie's SoundHost, onSoundComplete.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/avm1/builtins.h"

namespace velmora::avm1 {

namespace {

// Keeps the low 32 bits of n and reads them as signed, so 4294967297 becomes 1 and 4294967295
// becomes -1.
int32_t Wrapped(int64_t n) { return static_cast<int32_t>(static_cast<uint32_t>(n)); }

// The clip a Sound object controls: kNoClip for a global Sound; nullopt when its target
// path (taken when it was made) leads to no clip now.
std::optional<ClipId> OwnerOf(Vm& vm, CallContext& c) {
    Object* self = c.thisValue.AsObject();
    // A this that is not an object, or has no own __target, counts as a global Sound, and its
    // settings are then kept under kNoClip.
    if (!self || !vm.HasOwn(self, "__target")) return kNoClip;
    // The path is resolved from the root on each call rather than remembered as a clip.
    Object* o = vm.ResolvePath(vm.RootObject(), vm.ToString(vm.Get(self, "__target")), nullptr);
    ClipObject* clip = o ? o->AsClip() : nullptr;
    // Without a display list no clip counts as present, and every caller then does nothing.
    if (!clip || !vm.Display()) return std::nullopt;
    // A zero id from LiveClip is treated the same as a missing clip.
    const ClipId id = vm.LiveClip(clip);
    return id ? std::optional<ClipId>(id) : std::nullopt;
}

// With no sound host the settings read as a default SoundSettings and Store drops writes, so
// setters have no lasting effect.
SoundSettings SettingsOf(Vm& vm, ClipId owner) {
    return vm.Sounds() ? vm.Sounds()->GetSoundSettings(owner) : SoundSettings{};
}

void Store(Vm& vm, ClipId owner, const SoundSettings& settings) {
    if (vm.Sounds()) vm.Sounds()->SetSoundSettings(owner, settings);
}

// Gives 0 when no sound is attached; attachSound also stores 0 for an unknown linkage name, so
// callers test this value rather than whether the property exists.
int AttachedSound(Vm& vm, CallContext& c) {
    Object* self = c.thisValue.AsObject();
    return self && vm.HasOwn(self, "__sound") ? vm.ToInt32(vm.Get(self, "__sound")) : 0;
}

// A getter or a setter of the settings: undefined / nothing when the target is gone.
using SettingsRead = Value (*)(const SoundSettings&);
using SettingsWrite = void (*)(Vm&, CallContext&, SoundSettings&);

// Wraps a plain read of the settings into a native; the result is undefined when OwnerOf finds no
// clip.
NativeFunction Reader(SettingsRead read) {
    return [read](Vm& v, CallContext& c) {
        const auto owner = OwnerOf(v, c);
        return owner ? read(SettingsOf(v, *owner)) : Value();
    };
}

// Reads the current settings, lets the writer change some fields and stores the whole struct back,
// so fields the writer leaves alone keep their values. Returns undefined in every case.
NativeFunction Writer(SettingsWrite write) {
    return [write](Vm& v, CallContext& c) {
        if (const auto owner = OwnerOf(v, c)) {
            SoundSettings s = SettingsOf(v, *owner);
            write(v, c, s);
            Store(v, *owner, s);
        }
        return Value();
    };
}

// Pan as the player reports it: from the left-to-left level, or, when that is full,
// from the right-to-right one.
int32_t PanOf(const SoundSettings& s) {
    // Widening to 64 bits before llabs and the subtraction avoids overflow; Wrapped brings the
    // result back to 32 bits. Example: setPan(30) leaves ll 70 and rr 100, giving 30; setPan(-30)
    // leaves ll 100 and rr 70, giving 70 - 100 = -30.
    if (s.ll != 100) return Wrapped(100 - std::llabs(static_cast<int64_t>(s.ll)));
    return Wrapped(std::llabs(static_cast<int64_t>(s.rr)) - 100);
}

void InstallSettings(Vm& vm, Object* proto) {
    vm.Method(proto, "getVolume", Reader([](const SoundSettings& s) { return Value::Number(s.volume); }));
    vm.Method(proto, "setVolume", Writer([](Vm& v, CallContext& c, SoundSettings& s) {
        // A missing argument sets volume 0; the value is truncated but not clamped.
        s.volume = TruncateToInt32(NumberArg(v, c, 0, 0));
    }));
    vm.Method(proto, "getPan", Reader([](const SoundSettings& s) { return Value::Number(PanOf(s)); }));
    vm.Method(proto, "setPan", Writer([](Vm& v, CallContext& c, SoundSettings& s) {
        // Held as int64 so 100 - pan and 100 + pan cannot overflow before Wrapped. Out-of-range
        // values are kept: setPan(250) stores ll -150 and rr 100, and getPan then reports 100 -
        // 150 = -50.
        const int64_t pan = TruncateToInt32(NumberArg(v, c, 0, 0));
        s.ll = pan >= 0 ? Wrapped(100 - pan) : 100;
        s.rr = pan >= 0 ? 100 : Wrapped(100 + pan);
        // Setting a pan also clears both cross levels.
        s.lr = s.rl = 0;
    }));
    vm.Method(proto, "getTransform", [](Vm& v, CallContext& c) {
        const auto owner = OwnerOf(v, c);
        if (!owner) return Value();
        const SoundSettings s = SettingsOf(v, *owner);
        // A fresh object on each call, so changing it does not change the settings until it is
        // passed to setTransform.
        Object* o = v.NewObject();
        for (auto [name, value] : {std::pair{"ll", s.ll}, {"lr", s.lr}, {"rr", s.rr}, {"rl", s.rl}})
            v.Set(o, name, Value::Number(value));
        return Value::Obj(o);
    });
    // Only the object's own fields count; each becomes an integer as ToInt32 makes it.
    vm.Method(proto, "setTransform", Writer([](Vm& v, CallContext& c, SoundSettings& s) {
        Object* o = c.Arg(0).AsObject();
        // A non-object argument leaves every level as it was; Writer still stores the unchanged
        // settings back.
        if (!o) return;
        for (auto [name, slot] : {std::pair{"ll", &s.ll}, {"lr", &s.lr}, {"rr", &s.rr}, {"rl", &s.rl}})
            if (v.HasOwn(o, name)) *slot = v.ToInt32(v.Get(o, name));
    }));
}

void InstallPlayback(Vm& vm, Object* proto) {
    vm.Method(proto, "attachSound", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self) return Value();
        // The lookup is by linkage name and gives 0 when the name is unknown or there is no sound
        // host.
        const int id = v.Sounds() ? v.Sounds()->FindSound(StringArg(v, c, 0)) : 0;
        // Stored even when 0, so a failed attach replaces any earlier sound and start then does
        // nothing.
        self->Define("__sound", Value::Number(id), kDontEnum);
        v.WatchSound(self, 0);
        return Value();
    });
    vm.Method(proto, "start", [](Vm& v, CallContext& c) {
        const auto owner = OwnerOf(v, c);
        const int id = AttachedSound(v, c);
        if (!owner || !id || !v.Sounds()) return Value();
        // The offset is in seconds and goes to StartSound in milliseconds; NaN, infinite and
        // negative offsets start from 0.
        double offset = NumberArg(v, c, 0, 0);
        if (!std::isfinite(offset) || offset < 0) offset = 0;
        // A missing, zero or negative loop count plays once.
        const int loops = std::max(1, v.ToInt32(c.Arg(1)));
        const uint64_t voice = v.Sounds()->StartSound(*owner, id, offset * 1000, loops);
        // self is an object here, since AttachedSound returns 0 for any other this.
        Object* self = c.thisValue.AsObject();
        // The voice is kept so that position can ask the host how far this voice has played.
        self->Define("__voice", Value::Number(static_cast<double>(voice)), kDontEnum);
        v.WatchSound(self, voice);
        return Value();
    });
    vm.Method(proto, "stop", [](Vm& v, CallContext& c) {
        const auto owner = OwnerOf(v, c);
        if (!owner || !v.Sounds()) return Value();
        // Without an argument id 0 goes to StopSound; with a name that FindSound does not know,
        // the call stops nothing.
        const int id = c.args.empty() ? 0 : v.Sounds()->FindSound(StringArg(v, c, 0));
        if (!c.args.empty() && !id) return Value();
        v.Sounds()->StopSound(*owner, id);
        return Value();
    });
}

// duration and position (SWF 6 and later): milliseconds, undefined without a sound.
void InstallTimes(Vm& vm, Object* proto) {
    const auto duration = [](Vm& v, CallContext& c) {
        const int id = AttachedSound(v, c);
        // Duration is rounded to the nearest millisecond, while position below is floored.
        return id && v.Sounds() ? Value::Number(std::round(v.Sounds()->SoundDurationMs(id))) : Value();
    };
    const auto position = [](Vm& v, CallContext& c) {
        const int id = AttachedSound(v, c);
        if (!id || !v.Sounds()) return Value();
        Object* self = c.thisValue.AsObject();
        // Before start has stored a voice, voice 0 is asked for.
        const Value voice = v.HasOwn(self, "__voice") ? v.Get(self, "__voice") : Value::Number(0);
        return Value::Number(std::floor(v.Sounds()->VoicePositionMs(static_cast<uint64_t>(v.ToNumber(voice)))));
    };
    // Hidden from for-in, not deletable and present only for SWF 6 and later.
    constexpr uint16_t kFlags = kDontEnum | kDontDelete | kOnlySwf6Up;
    for (auto [name, fn] : {std::pair<const char*, NativeFunction>{"duration", duration}, {"position", position}}) {
        // duration and position are read through getters; getDuration and getPosition below share
        // the same natives.
        Property& p = proto->SetOwn(name, Value(), vm.Version());
        p.getter = vm.NewNative(fn);
        p.flags = kFlags;
    }
    vm.Method(proto, "getDuration", duration, kFlags);
    vm.Method(proto, "getPosition", position, kFlags);
    // setDuration and setPosition exist but change nothing and return undefined.
    for (const char* name : {"setDuration", "setPosition"})
        vm.Method(proto, name, [](Vm&, CallContext&) { return Value(); }, kFlags);
    // Streaming sounds from the network are not played: loading reports failure.
    vm.Method(proto, "loadSound", [](Vm& v, CallContext& c) {
        const Value failed = Value::Bool(false);
        // onLoad(false) runs before loadSound returns, not on a later frame.
        v.CallMethod(c.thisValue, "onLoad", std::span<const Value>(&failed, 1));
        return Value();
    }, kFlags);
    // Byte counts are undefined, since nothing is ever loaded.
    for (const char* name : {"getBytesLoaded", "getBytesTotal"})
        vm.Method(proto, name, [](Vm&, CallContext&) { return Value(); }, kFlags);
}

}  // namespace

void InstallSoundBuiltins(Vm& vm) {
    // The prototype is made first so Class can link it to the constructor; the three installers
    // then fill it.
    Object* proto = vm.NewObject();
    // The target is kept as a path: a Sound follows whatever clip has it, not one instance.
    vm.Class("Sound", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        // With no argument or undefined, no __target is defined and OwnerOf treats the object as
        // global. The argument goes through ToString, so a clip reference is stored as its text
        // form.
        if (self && !c.Arg(0).IsUndefined()) self->Define("__target", Value::String(v.ToString(c.Arg(0))), kDontEnum);
        return c.thisValue;
    }, proto);
    InstallSettings(vm, proto);
    InstallPlayback(vm, proto);
    InstallTimes(vm, proto);
}

}  // namespace velmora::avm1
