// Timeline, clip property, drag and URL actions.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/avm1/frame.h"

namespace velmora::avm1 {

namespace {

// Carries out the actions that drive timelines and clips: frame navigation, tellTarget, display
// properties, duplication and removal, dragging, trace, URL requests and fscommand.
// ExecuteTimelineOp takes inline operands from the action's payload through a PayloadReader and
// stack operands from the Frame. It then hands the request to the DisplayHost or to the host
// environment. Clip actions do nothing when there is no DisplayHost or when the target is not a
// clip that LiveClip resolves. Scripts count frames from 1 while the DisplayHost counts from 0, so
// frame numbers read from text or stack values lose one.
constexpr std::string_view kFsCommandPrefix = "FSCommand:";

int CurrentFrame(DisplayHost& d, ClipId clip) {
    HostValue v = d.GetProperty(clip, ClipProp::CurrentFrame);
    return static_cast<int>(v.number);  // 1-based
}

// A frame given by number (1-based) or by name, possibly with "path:" in front.
void GotoFrameValue(Frame& f, const Value& frame, bool play, int bias) {
    Vm& vm = f.vm;
    DisplayHost* d = vm.Display();
    if (!d) return;
    ClipId clip = TargetClip(f);
    int index = -1;
    if (frame.IsString()) {
        std::string_view text = frame.AsString();
        // Splitting at the last colon makes everything before it the clip path and everything
        // after it the frame, so in "p:5" the path is "p" and the frame is "5".
        size_t colon = text.rfind(':');
        if (colon != std::string_view::npos) {
            Object* obj = ResolveTarget(f, text.substr(0, colon));
            ClipObject* c = obj ? obj->AsClip() : nullptr;
            // A path that resolves to no live clip clears clip, and the action returns without
            // moving anything.
            clip = c ? vm.LiveClip(c) : kNoClip;
            text = text.substr(colon + 1);
        }
        if (!clip) return;
        double n = StringToNumber(text, f.version);
        // Text that reads as a number is a 1-based frame, so "3" is index 2. Other text is looked
        // up as a label, and a label that FrameOfLabel does not find ends the action.
        index = std::isnan(n) ? d->FrameOfLabel(clip, text) : static_cast<int>(n) - 1;
        if (index < 0 && std::isnan(n)) return;
    } else {
        if (!clip) return;
        double n = vm.ToNumber(frame);
        // NaN and infinite frame numbers are ignored; the cast truncates, so 2.9 is frame 2, index
        // 1.
        if (!std::isfinite(n)) return;
        index = static_cast<int>(n) - 1;
    }
    if (index + bias < 0) return;  // before the first frame: the clip stays where it is
    // The bias is added after the 1-based conversion: frame 0 with bias 1 is index -1 + 1, the
    // first frame.
    d->GotoFrame(clip, index + bias);
    if (play) {
        d->Play(clip);
    } else {
        d->Stop(clip);
    }
}

void GetUrl(Frame& f, const std::string& url, const std::string& target, uint8_t flags) {
    Vm& vm = f.vm;
    // A URL with the FSCommand: prefix is never loaded. What follows the prefix goes to the host's
    // FsCommand as the command, with the target as its argument.
    if (url.size() >= kFsCommandPrefix.size() && NamesEqual(url.substr(0, kFsCommandPrefix.size()), kFsCommandPrefix, false)) {
        vm.HostEnv().FsCommand(std::string_view(url).substr(kFsCommandPrefix.size()), target);
        return;
    }
    // The low two bits are passed on as the method; 0x80 loads variables and 0x40 makes the target
    // a clip path. GetUrl passes 0, so unless it is an fscommand it reaches the host's GetUrl, as
    // does any request when there is no DisplayHost.
    int method = flags & 3;
    bool loadVariables = flags & 0x80;
    bool targetIsClip = flags & 0x40;
    DisplayHost* d = vm.Display();
    if (d && (loadVariables || targetIsClip)) {
        Object* obj = ResolveTarget(f, target);
        ClipObject* clip = obj ? obj->AsClip() : nullptr;
        ClipId id = clip ? vm.LiveClip(clip) : kNoClip;
        if (!id) return;
        if (loadVariables) {
            d->LoadVariables(id, url, method);
        } else if (url.empty()) {
            // An empty URL aimed at a clip unloads that clip's movie.
            d->UnloadMovie(id);
        } else {
            d->LoadMovie(id, url, method);
        }
        return;
    }
    vm.HostEnv().GetUrl(url, target, method);
}

// GetProperty/SetProperty index -> property, nothing past the table.
// The index truncates toward zero, so -0.8 is property 0.
std::optional<ClipProp> PropertyOfIndex(double index) {
    index = std::trunc(index);
    // NaN, infinities, negatives and indices at or past kClipPropCount give no property.
    // GetProperty then pushes the default Value and SetProperty writes nothing.
    if (!std::isfinite(index) || index < 0 || index >= kClipPropCount) return std::nullopt;
    return static_cast<ClipProp>(static_cast<int>(index));
}

// tellTarget: "" returns to the code's own clip. A path that names nothing leaves
// SWF 6 and older actions talking to the root, later ones to nothing at all.
void SetTargetPath(Frame& f, std::string_view path) {
    if (path.empty()) {
        f.target = f.baseTarget;
        return;
    }
    Object* target = ResolveTarget(f, path);
    f.target = target || f.version >= 7 ? target : f.vm.RootObject();
}

}  // namespace

// Runs one timeline or clip action and returns true; it returns false only for codes it does not
// handle.
bool ExecuteTimelineOp(Frame& f, const ActionRecord& a) {
    Vm& vm = f.vm;
    DisplayHost* d = vm.Display();
    PayloadReader r(a.payload);
    auto op = static_cast<Op>(a.code);
    switch (op) {
    case Op::NextFrame:
    case Op::PrevFrame:
        if (ClipId clip = TargetClip(f); d && clip) {
            // CurrentFrame is 1-based, so current is the 0-based index. PrevFrame on the first
            // frame does not move, and both actions stop the clip whether or not it moved.
            int current = CurrentFrame(*d, clip) - 1;
            int next = op == Op::NextFrame ? current + 1 : current - 1;
            if (next >= 0) d->GotoFrame(clip, next);
            d->Stop(clip);
        }
        break;
    case Op::Play:
        if (ClipId clip = TargetClip(f); d && clip) d->Play(clip);
        break;
    case Op::Stop:
        if (ClipId clip = TargetClip(f); d && clip) d->Stop(clip);
        break;
    case Op::ToggleQuality: vm.HostEnv().ToggleQuality(); break;
    case Op::StopSounds: vm.HostEnv().StopSounds(); break;
    case Op::GotoFrame:
        // The payload's 16-bit frame is passed on unchanged as the 0-based index.
        if (ClipId clip = TargetClip(f); d && clip) d->GotoFrame(clip, r.U16());
        break;
    case Op::GotoLabel:
        if (ClipId clip = TargetClip(f); d && clip) {
            int frame = d->FrameOfLabel(clip, f.Text(r.CString()));
            // A negative result leaves the clip on its current frame.
            if (frame >= 0) d->GotoFrame(clip, frame);
        }
        break;
    case Op::GotoFrame2: {
        uint8_t flags = r.U8();
        // Flag bit 1 says a 16-bit bias follows in the payload; bit 0 chooses play over stop once
        // the frame is reached.
        int bias = (flags & 2) ? r.U16() : 0;
        GotoFrameValue(f, f.Pop(), flags & 1, bias);
        break;
    }
    case Op::SetTarget: SetTargetPath(f, f.Text(r.CString())); break;
    case Op::SetTarget2: {
        // Any value names its target by its text (a clip by its path, so a clip
        // whose name is shared finds the first); undefined means the code's own clip.
        Value v = f.Pop();
        if (v.IsUndefined()) {
            f.target = f.baseTarget;
        } else {
            SetTargetPath(f, vm.ToString(v));
        }
        break;
    }
    // These reach the display property itself, never a child or variable of its name;
    // on an object that is no clip they read and write the property of that name.
    case Op::GetProperty: {
        std::optional<ClipProp> prop = PropertyOfIndex(f.PopNumber());
        Object* target = TargetOfValue(f, f.Pop());
        ClipObject* clip = target ? target->AsClip() : nullptr;
        Value v;
        // For a clip the value comes from its display state; for another object the property's
        // name is read as an ordinary member.
        if (clip && prop) v = clip->DisplayProperty(vm, *prop);
        else if (target && prop) v = vm.Get(target, ClipPropName(*prop));
        f.Push(v);
        break;
    }
    case Op::SetProperty: {
        Value v = f.Pop();
        std::optional<ClipProp> prop = PropertyOfIndex(f.PopNumber());
        Object* target = TargetOfValue(f, f.Pop());
        ClipObject* clip = target ? target->AsClip() : nullptr;
        if (clip && prop) clip->SetDisplayProperty(vm, *prop, v);
        else if (target && prop) vm.Set(target, ClipPropName(*prop), v);
        break;
    }
    case Op::CloneSprite: {
        // Stack from the top: depth, new name, source. An action depth of 16384 reaches Duplicate
        // as 0.
        double depth = f.PopNumber();
        std::string name = f.PopString();
        Object* source = TargetOfValue(f, f.Pop());
        ClipObject* clip = source ? source->AsClip() : nullptr;
        // The action's depth counts from the bottom of the display list, 16384 below
        // the depths scripts use.
        if (d && clip && vm.LiveClip(clip) && std::isfinite(depth))
            d->Duplicate(vm.LiveClip(clip), name, ToInt32(depth - 16384));
        break;
    }
    case Op::RemoveSprite: {
        Object* target = TargetOfValue(f, f.Pop());
        ClipObject* clip = target ? target->AsClip() : nullptr;
        if (d && clip && vm.LiveClip(clip)) d->Remove(vm.LiveClip(clip));
        break;
    }
    case Op::Trace: {
        Value v = f.Pop();
        // Undefined is spelled out as "undefined", so trace prints it even in versions where
        // joining it to text gives an empty string.
        vm.HostEnv().Trace(v.IsUndefined() ? "undefined" : vm.ToString(v));
        break;
    }
    case Op::StartDrag: {
        Object* target = TargetOfValue(f, f.Pop());
        bool lockCenter = vm.ToBool(f.Pop());
        // Stack from the top: target, lock-centre flag, constrain flag, then, only when
        // constrained, the bottom, right, top and left bounds. The bounds are popped even when the
        // target is not a live clip.
        bool constrained = vm.ToBool(f.Pop());
        Bounds limits;
        if (constrained) {
            limits.yMax = f.PopNumber();
            limits.xMax = f.PopNumber();
            limits.yMin = f.PopNumber();
            limits.xMin = f.PopNumber();
        }
        ClipObject* clip = target ? target->AsClip() : nullptr;
        if (d && clip && vm.LiveClip(clip)) d->StartDrag(vm.LiveClip(clip), lockCenter, constrained ? &limits : nullptr);
        break;
    }
    case Op::EndDrag:
        if (d) d->StopDrag();
        break;
    case Op::GetUrl: {
        std::string url = f.Text(r.CString());
        std::string target = f.Text(r.CString());
        GetUrl(f, url, target, 0);
        break;
    }
    case Op::GetUrl2: {
        uint8_t flags = r.U8();
        std::string target = f.PopString();
        std::string url = f.PopString();
        GetUrl(f, url, target, flags);
        break;
    }
    case Op::Call: {
        Value frame = f.Pop();
        ClipId clip = TargetClip(f);
        if (!d || !clip) break;
        std::string text = vm.ToString(frame);
        size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
            Object* obj = ResolveTarget(f, std::string_view(text).substr(0, colon));
            ClipObject* c = obj ? obj->AsClip() : nullptr;
            clip = c ? vm.LiveClip(c) : kNoClip;
            text = text.substr(colon + 1);
        }
        if (!clip) break;
        double n = StringToNumber(text, f.version);
        // Call converts any value to text and applies no bias. "0" gives index -1 and is ignored
        // like an unknown label.
        int index = std::isnan(n) ? d->FrameOfLabel(clip, text) : static_cast<int>(n) - 1;
        if (index >= 0) d->CallFrame(clip, index);
        break;
    }
    case Op::FsCommand2: {
        double n = f.PopNumber();
        size_t count = std::isfinite(n) && n > 0 ? static_cast<size_t>(n) : 0;
        count = std::min(count, f.stack.size());  // a huge count takes what is there, no more
        // The count covers the command and its arguments: count 3 pops the command, then two
        // values joined with a comma. A count of 0 sends an empty command and empty arguments.
        std::string command = count ? f.PopString() : std::string();
        std::string args;
        for (size_t i = 1; i < count; ++i) {
            if (i > 1) args += ',';
            args += f.PopString();
        }
        vm.HostEnv().FsCommand(command, args);
        break;
    }
    default: return false;  // unknown actions are skipped, as the player does
    }
    return true;
}

}  // namespace velmora::avm1
