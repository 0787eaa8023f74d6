// flash.display.BitmapData over the raster's BitmapBuffer, with the player's argument
// rules: too few arguments or a disposed bitmap answer -1, a bad bitmap argument -2.
#include "engine/avm1/builtins_bitmap.h"

#include <algorithm>
#include <cmath>

#include "engine/avm1/builtins.h"
#include "engine/avm1/builtins_filters.h"
#include "engine/avm1/builtins_geom.h"

namespace velmora::avm1 {

namespace {

using raster::BitmapBuffer;
using raster::PixelRect;

// ValidSize applies these limits. Movies of version 9 or earlier allow each side up to 2880. Later
// movies allow each side up to 8191 and at most 16777215 pixels in total. So 4000×4000
// (16,000,000) passes, while 8191×8191 fails on the pixel count alone.
constexpr int kMaxSideSwf9 = 2880, kMaxSide = 8191, kMaxPixels = 16777215;

// The native data of a BitmapData object. The buffer is held by shared pointer, so BitmapOf can
// hand out a share that outlives dispose, and clone makes a separate copy.
struct BitmapState : NativeData {
    std::shared_ptr<BitmapBuffer> pixels;  // null once disposed (or never valid)
};

// Null for a non-object, for an object without BitmapState, and for a disposed or never-sized
// bitmap. Callers cannot tell these apart from the result alone.
BitmapBuffer* PixelsOf(const Value& v) {
    Object* o = v.AsObject();
    BitmapState* s = o ? o->Data<BitmapState>() : nullptr;
    return s ? s->pixels.get() : nullptr;
}

// True even for a disposed bitmap. SourceArg pairs this with PixelsOf to tell a non-bitmap (-2)
// from a disposed one (-3).
bool IsBitmapData(const Value& v) {
    Object* o = v.AsObject();
    return o && o->Data<BitmapState>();
}

const Value kFail = Value::Number(-1);
const Value kBadBitmap = Value::Number(-2);

// Integer and colour conversions of script values. Color keeps the full 32-bit pattern, so a large
// number such as 4294901760 reaches the buffer as an ARGB word.
int Int(Vm& vm, const Value& v) { return ToInt32(vm.ToNumber(v)); }
uint32_t Color(Vm& vm, const Value& v) { return ToUint32(vm.ToNumber(v)); }

// Turns a rectangle's x, y, width and height into edges: {x:2, y:3, width:4, height:5} becomes
// left 2, top 3, right 6, bottom 8. A NaN field rejects the whole rectangle. A negative width
// yields right < left, which callers such as fillRect must order themselves.
bool ReadRect(Vm& vm, const Value& v, PixelRect& out) {
    RectValues r;
    if (!ReadRectangle(vm, v, r)) return false;
    for (double d : {r.x, r.y, r.width, r.height})
        if (std::isnan(d)) return false;
    const int x = ToInt32(r.x), y = ToInt32(r.y);
    out = {x, y, x + ToInt32(r.width), y + ToInt32(r.height)};
    return true;
}

// A point argument; anything unreadable is the origin.
void ReadXY(Vm& vm, const Value& v, int& x, int& y) {
    double px = 0, py = 0;
    // A failed read leaves both coordinates at 0 rather than partly read.
    if (!ReadPoint(vm, v, px, py)) px = py = 0;
    x = ToInt32(px);
    y = ToInt32(py);
}

// The inverse of ReadRect, from edges back to x, y, width, height, as a script Rectangle.
Value RectValue(Vm& vm, const PixelRect& r) {
    return MakeRectangle(vm, {static_cast<double>(r.left), static_cast<double>(r.top),
                              static_cast<double>(r.right - r.left), static_cast<double>(r.bottom - r.top)});
}

// A method on a live bitmap with at least `minArgs` arguments.
template <class F>
void BitmapMethod(Vm& vm, Object* proto, std::string_view name, size_t minArgs, F body) {
    // Both checks run before the body, so each body may index c.args[0] up to c.args[minArgs-1]
    // without bounds checks. A disposed or unsized bitmap, or a short call, answers -1.
    vm.Method(proto, name, [body, minArgs](Vm& v, CallContext& c) -> Value {
        BitmapBuffer* self = PixelsOf(c.thisValue);
        if (!self || c.args.size() < minArgs) return kFail;
        return body(v, c, *self);
    });
}

// Builds through whatever flash.display.BitmapData currently holds, called with no arguments. The
// constructor therefore attaches an empty state, which is then replaced by one holding `pixels`.
// If construction does not give an object, its result is returned without pixels.
Value NewBitmapObject(Vm& vm, std::shared_ptr<BitmapBuffer> pixels) {
    Object* ctor = Package(vm, "flash.display")->FindOwn("BitmapData", 10)->value.AsObject();
    Value r = vm.Construct(ctor, {});
    if (Object* o = r.AsObject()) {
        auto state = std::make_unique<BitmapState>();
        state->pixels = std::move(pixels);
        o->SetData(std::move(state));
    }
    return r;
}

// Zero or negative sides always fail. For a version-10 movie, 5000×3000 passes (15,000,000
// pixels), but 5000×4000 fails on the pixel total.
bool ValidSize(Vm& vm, int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (vm.MovieVersion() <= 9) return width <= kMaxSideSwf9 && height <= kMaxSideSwf9;
    return width <= kMaxSide && height <= kMaxSide && static_cast<int64_t>(width) * height <= kMaxPixels;
}

void InstallProperties(Vm& vm, Object* proto) {
    // Each property is a read-only accessor (no setter) that answers -1 on a disposed bitmap
    // instead of a value.
    auto getter = [&vm, proto](const char* name, std::function<Value(Vm&, BitmapBuffer&)> get) {
        DefineAccessor(vm, proto, name, [get](Vm& v, CallContext& c) {
            BitmapBuffer* b = PixelsOf(c.thisValue);
            return b ? get(v, *b) : kFail;
        }, nullptr, 0);
    };
    getter("height", [](Vm&, BitmapBuffer& b) { return Value::Number(b.Height()); });
    getter("rectangle", [](Vm& v, BitmapBuffer& b) { return RectValue(v, b.Bounds()); });
    getter("transparent", [](Vm&, BitmapBuffer& b) { return Value::Bool(b.Transparent()); });
    getter("width", [](Vm&, BitmapBuffer& b) { return Value::Number(b.Width()); });
}

void InstallPixelMethods(Vm& vm, Object* proto) {
    BitmapMethod(vm, proto, "getPixel", 2, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        // Masks off the alpha byte, so an opaque red 0xFFFF0000 reads as 16711680.
        return Value::Number(b.GetPixel32(Int(v, c.args[0]), Int(v, c.args[1])) & 0xFFFFFF);
    });
    BitmapMethod(vm, proto, "getPixel32", 2, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        // The cast to int32 makes a pixel with alpha 0x80 or more negative: 0xFF000000 reads as
        // -16777216.
        return Value::Number(static_cast<int32_t>(b.GetPixel32(Int(v, c.args[0]), Int(v, c.args[1]))));
    });
    BitmapMethod(vm, proto, "setPixel", 3, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        b.SetPixel(Int(v, c.args[0]), Int(v, c.args[1]), Color(v, c.args[2]));
        return Value::Number(0);
    });
    BitmapMethod(vm, proto, "setPixel32", 3, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        b.SetPixel32(Int(v, c.args[0]), Int(v, c.args[1]), Color(v, c.args[2]));
        return Value::Number(0);
    });
    BitmapMethod(vm, proto, "fillRect", 2, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        PixelRect r;
        // An unreadable rectangle answers -2 here, unlike colorTransform, which answers -1.
        if (!ReadRect(v, c.args[0], r)) return Value::Number(-2);
        // A negative size fills back from the corner.
        if (r.right < r.left) std::swap(r.left, r.right);
        if (r.bottom < r.top) std::swap(r.top, r.bottom);
        b.FillRect(r, Color(v, c.args[1]));
        return Value::Number(0);
    });
    BitmapMethod(vm, proto, "floodFill", 3, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        const int x = Int(v, c.args[0]), y = Int(v, c.args[1]);
        // The buffer's version counter tells whether the fill changed anything: 1 if so, 0 when
        // the start pixel already matched or lay outside.
        const uint64_t before = b.Version();
        b.FloodFill(x, y, Color(v, c.args[2]));
        return Value::Number(b.Version() != before ? 1 : 0);
    });
    BitmapMethod(vm, proto, "noise", 1, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        // Levels are clamped to 0..255. The defaults are low 0, high 255, channels 7
        // (RED|GREEN|BLUE from the constructor's constants) and colour rather than gray.
        auto level = [&](size_t i, int fallback) {
            return static_cast<uint32_t>(c.args.size() > i ? std::clamp(Int(v, c.args[i]), 0, 255) : fallback);
        };
        const uint32_t low = level(1, 0), high = level(2, 255);
        const uint32_t channels = c.args.size() > 3 ? Color(v, c.args[3]) : 7;
        const bool gray = c.args.size() > 4 && v.ToBool(c.args[4]);
        b.Noise(Int(v, c.args[0]), low, high, channels, gray);
        return Value::Number(0);
    });
    BitmapMethod(vm, proto, "colorTransform", 2, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        PixelRect r;
        ColorTransformValues cx;
        // Both the rectangle and the colour transform must read, or the call answers -1 and
        // nothing changes.
        if (!ReadRect(v, c.args[0], r) || !ReadColorTransform(c.args[1], cx)) return kFail;
        b.Transform(r, cx.ToEngine());
        return Value::Number(0);
    });
    BitmapMethod(vm, proto, "scroll", 2, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        b.Scroll(Int(v, c.args[0]), Int(v, c.args[1]));
        return Value::Number(0);
    });
    BitmapMethod(vm, proto, "getColorBoundsRect", 2, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        // A missing third argument means true.
        const bool find = c.args.size() < 3 || v.ToBool(c.args[2]);
        return RectValue(v, b.ColorBounds(Color(v, c.args[0]), Color(v, c.args[1]), find));
    });
    BitmapMethod(vm, proto, "clone", 0, [](Vm& v, CallContext&, BitmapBuffer& b) {
        // Copies the pixels into a new buffer, so later changes to either bitmap stay separate. No
        // arguments are needed.
        return NewBitmapObject(v, std::make_shared<BitmapBuffer>(b));
    });
    // Not a BitmapMethod, so it can act on the state directly. A second dispose, or dispose on an
    // unsized bitmap, finds no pixels and answers -1.
    vm.Method(proto, "dispose", [](Vm&, CallContext& c) {
        Object* o = c.thisValue.AsObject();
        BitmapState* s = o ? o->Data<BitmapState>() : nullptr;
        if (!s || !s->pixels) return kFail;
        s->pixels.reset();
        return Value::Number(0);
    });
}

// Methods taking another bitmap: -2 when it is not one, -3 when it is disposed.
BitmapBuffer* SourceArg(const Value& v, Value& error) {
    // Anything without BitmapState is -2. A BitmapData whose pixels are gone is -3 with a null
    // result.
    if (!IsBitmapData(v)) {
        error = kBadBitmap;
        return nullptr;
    }
    BitmapBuffer* b = PixelsOf(v);
    if (!b) error = Value::Number(-3);
    return b;
}

// What copyPixels, copyChannel, threshold and pixelDissolve start with: the source bitmap, its rectangle
// and the destination point. False with the method's answer in `error` when unusable.
struct CopyArgs {
    BitmapBuffer* source = nullptr;
    PixelRect rect;
    int dx = 0, dy = 0;
};
// Reads args[0..2] unchecked. Every caller's minimum argument count is at least 3. An unusable
// source gives SourceArg's code, and an unreadable rectangle gives -4. An unreadable point is not
// an error; it becomes 0,0.
bool ReadCopyArgs(Vm& v, CallContext& c, CopyArgs& out, Value& error) {
    out.source = SourceArg(c.args[0], error);
    if (!out.source) return false;
    if (!ReadRect(v, c.args[1], out.rect)) {
        error = Value::Number(-4);
        return false;
    }
    ReadXY(v, c.args[2], out.dx, out.dy);
    return true;
}

void InstallCopyMethods(Vm& vm, Object* proto) {
    BitmapMethod(vm, proto, "copyPixels", 3, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        CopyArgs a;
        Value error;
        if (!ReadCopyArgs(v, c, a, error)) return error;
        int ax = 0, ay = 0;
        // An alpha argument that is not a live bitmap becomes null rather than an error.
        BitmapBuffer* alpha = c.args.size() > 3 ? PixelsOf(c.args[3]) : nullptr;
        if (c.args.size() > 4) ReadXY(v, c.args[4], ax, ay);
        const bool merge = c.args.size() > 5 && v.ToBool(c.args[5]);
        b.CopyPixels(*a.source, a.rect, a.dx, a.dy, alpha, ax, ay, merge);
        return Value::Number(0);
    });
    BitmapMethod(vm, proto, "copyChannel", 5, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        CopyArgs a;
        Value error;
        if (!ReadCopyArgs(v, c, a, error)) return error;
        b.CopyChannel(*a.source, a.rect, a.dx, a.dy, Color(v, c.args[3]), Color(v, c.args[4]));
        return kFail;
    });
    BitmapMethod(vm, proto, "threshold", 5, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        CopyArgs a;
        Value error;
        if (!ReadCopyArgs(v, c, a, error)) return error;
        // The operation is matched by exact text. Any other string, including an empty one, falls
        // back to the first entry, "<". Defaults when absent: colour 0, mask 0xFFFFFFFF,
        // copySource false.
        static constexpr std::pair<const char*, BitmapBuffer::Compare> kOps[] = {
            {"<", BitmapBuffer::Compare::Less},    {"<=", BitmapBuffer::Compare::LessEqual},
            {">", BitmapBuffer::Compare::Greater}, {">=", BitmapBuffer::Compare::GreaterEqual},
            {"==", BitmapBuffer::Compare::Equal},  {"!=", BitmapBuffer::Compare::NotEqual}};
        // An operation the player does not know compares with "<".
        const std::string opName = v.ToString(c.args[3]);
        const auto* op = std::find_if(std::begin(kOps), std::end(kOps),
                                      [&](const auto& entry) { return opName == entry.first; });
        if (op == std::end(kOps)) op = std::begin(kOps);
        const uint32_t color = c.args.size() > 5 ? Color(v, c.args[5]) : 0;
        const uint32_t mask = c.args.size() > 6 ? Color(v, c.args[6]) : 0xFFFFFFFF;
        const bool copy = c.args.size() > 7 && v.ToBool(c.args[7]);
        return Value::Number(b.Threshold(*a.source, a.rect, a.dx, a.dy, op->second, Color(v, c.args[4]), color, mask, copy));
    });
    // pixelDissolve(source, rect, point, randomSeed, numPixels, fillColor): without a pixel
    // count nothing is dissolved.
    BitmapMethod(vm, proto, "pixelDissolve", 4, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        CopyArgs a;
        Value error;
        if (!ReadCopyArgs(v, c, a, error)) return error;
        // The seed is converted before the count check, so its conversion still runs when no count
        // is given and the call answers 0.
        const int32_t seed = Int(v, c.args[3]);
        if (c.args.size() < 5) return Value::Number(0);
        const int count = Int(v, c.args[4]);
        const uint32_t fill = c.args.size() > 5 ? Color(v, c.args[5]) : 0;
        return Value::Number(b.PixelDissolve(*a.source, a.rect, a.dx, a.dy, seed, count, fill));
    });
    // The codes are -2 for a non-bitmap or disposed argument, -3 for a width mismatch, -4 for a
    // height mismatch, and 0 when every pixel matches. Otherwise the answer is a new bitmap of the
    // differences.
    BitmapMethod(vm, proto, "compare", 1, [](Vm& v, CallContext& c, BitmapBuffer& b) -> Value {
        BitmapBuffer* other = PixelsOf(c.args[0]);
        if (!other) return kBadBitmap;
        if (other->Width() != b.Width()) return Value::Number(-3);
        if (other->Height() != b.Height()) return Value::Number(-4);
        // Pixels equal in both bitmaps stay 0 (fully transparent) in the result.
        auto diff = std::make_shared<BitmapBuffer>(b.Width(), b.Height(), true, 0);
        bool any = false;
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) {
                const uint32_t p = b.GetPixel32(x, y), q = other->GetPixel32(x, y);
                if (p == q) continue;
                any = true;
                uint32_t out = 0;
                // When RGB differs, each channel is the difference mod 256 and alpha is 0xFF.
                // Example: 0xFF102030 against 0xFF0A2040 gives R 6, G 0, B 0x30−0x40 → 0xF0, so
                // 0xFF0600F0. When only alpha differs, the result is white with the alpha
                // difference in the top byte.
                if ((p & 0xFFFFFF) != (q & 0xFFFFFF)) {
                    for (int shift : {16, 8, 0})
                        out |= (((p >> shift) - (q >> shift)) & 255) << shift;
                    out |= 0xFF000000u;
                } else {
                    out = ((((p >> 24) - (q >> 24)) & 255) << 24) | 0xFFFFFF;
                }
                diff->SetPixel32(x, y, out);
            }
        }
        return any ? NewBitmapObject(v, diff) : Value::Number(0);
    });
}

// A point argument that must have both coordinates.
bool ReadWholePoint(Vm& vm, const Value& v, int& x, int& y) {
    // Unlike ReadXY, a NaN coordinate or an unreadable point fails instead of becoming the origin.
    double px = 0, py = 0;
    if (!ReadPoint(vm, v, px, py) || std::isnan(px) || std::isnan(py)) return false;
    x = ToInt32(px);
    y = ToInt32(py);
    return true;
}

// hitTest(firstPoint, firstAlphaThreshold, secondObject, secondBitmapPoint, secondAlphaThreshold):
// the second object is a point, a rectangle or another bitmap placed at its own point.
Value HitTest(Vm& v, CallContext& c, BitmapBuffer& b) {
    // The bitmap's own position must carry its coordinates itself: inherited ones do not count.
    Object* first = c.args[0].AsObject();
    int fx = 0, fy = 0;
    // x and y must be own properties of the first point. A point whose coordinates come only from
    // its prototype answers -2.
    if (!first || !v.HasOwn(first, "x") || !v.HasOwn(first, "y") || !ReadWholePoint(v, c.args[0], fx, fy))
        return Value::Number(-2);
    const int threshold = Int(v, c.args[1]);
    // Coordinates outside the bitmap are never opaque. Inside, the alpha byte must reach the
    // threshold: with threshold 128, alpha 0x80 hits and 0x7F does not.
    auto opaqueAt = [](const BitmapBuffer& bmp, int x, int y, int limit) {
        return bmp.Contains(x, y) && static_cast<int>(bmp.GetPixel32(x, y) >> 24) >= limit;
    };
    const Value& second = c.args[2];
    if (IsBitmapData(second)) {
        BitmapBuffer* other = PixelsOf(second);
        if (!other) return Value::Number(-3);
        int sx = 0, sy = 0;
        // Without a fourth argument, the second bitmap sits at 0,0. Its threshold defaults to 1,
        // so any nonzero alpha counts.
        if (c.args.size() > 3 && !ReadWholePoint(v, c.args[3], sx, sy)) return Value::Number(-4);
        const int otherThreshold = c.args.size() > 4 ? Int(v, c.args[4]) : 1;
        // Walks only the overlap of the two placed bitmaps. With the first at 0,0 sized 10×10 and
        // the second at 5,5, rows and columns 5..9 are tested.
        for (int y = std::max(fy, sy); y < std::min(fy + b.Height(), sy + other->Height()); ++y)
            for (int x = std::max(fx, sx); x < std::min(fx + b.Width(), sx + other->Width()); ++x)
                if (opaqueAt(b, x - fx, y - fy, threshold) && opaqueAt(*other, x - sx, y - sy, otherThreshold))
                    return Value::Bool(true);
        return Value::Bool(false);
    }
    int px = 0, py = 0;
    if (!ReadWholePoint(v, second, px, py)) return Value::Number(-3);
    // Coordinates alone are a point; with a width, a rectangle.
    if (!v.Has(second.AsObject(), "width")) return Value::Bool(opaqueAt(b, px - fx, py - fy, threshold));
    PixelRect r;
    // A rectangle with a NaN field misses everything rather than giving an error.
    if (!ReadRect(v, second, r)) return Value::Bool(false);
    for (int y = std::max(r.top, fy); y < std::min(r.bottom, fy + b.Height()); ++y)
        for (int x = std::max(r.left, fx); x < std::min(r.right, fx + b.Width()); ++x)
            if (opaqueAt(b, x - fx, y - fy, threshold)) return Value::Bool(true);
    return Value::Bool(false);
}

void InstallDrawing(Vm& vm, Object* proto, FunctionObject* ctor) {
    BitmapMethod(vm, proto, "hitTest", 3, HitTest);
    // draw(source, matrix, colorTransform, blendMode, clipRect, smoothing)
    BitmapMethod(vm, proto, "draw", 1, [](Vm& v, CallContext& c, BitmapBuffer& b) {
        Matrix m;
        // An unreadable matrix falls back to the default Matrix, and a missing colour transform
        // stays at the default ColorTransformValues.
        if (c.args.size() > 1 && !ReadMatrix(v, c.args[1], m)) m = Matrix{};
        ColorTransformValues cx;
        if (c.args.size() > 2) ReadColorTransform(c.args[2], cx);
        const bool smooth = c.args.size() > 5 && v.ToBool(c.args[5]);
        // A bitmap source is drawn with the matrix composed with a 1/20 scale, while a clip source
        // gets the matrix as given. A disposed bitmap has no pixels and is not a clip, so nothing
        // is drawn; the answer is always undefined.
        if (BitmapBuffer* src = PixelsOf(c.args[0])) {
            b.DrawBitmap(*src, m * Matrix{1.0 / 20, 0, 0, 1.0 / 20, 0, 0}, cx.ToEngine(), smooth);
        } else if (ClipId clip = ClipOfValue(v, c.args[0])) {
            v.Display()->DrawClip(clip, b, m, cx.ToEngine(), smooth);
        }
        return Value();
    });
    // A static method on the constructor. It answers undefined without a display, without a name,
    // or when the display finds no bitmap for the name.
    vm.Method(ctor, "loadBitmap", [](Vm& v, CallContext& c) -> Value {
        if (!v.Display() || c.args.empty()) return Value();
        auto pixels = v.Display()->LoadBitmap(v.ToString(c.args[0]));
        return pixels ? NewBitmapObject(v, std::move(pixels)) : Value();
    });
    // MovieClip.attachBitmap(bitmap, depth, pixelSnapping, smoothing)
    if (Object* clipProto = vm.Protos().movieClip) {
        vm.Method(clipProto, "attachBitmap", [](Vm& v, CallContext& c) -> Value {
            ClipId clip = ClipOfValue(v, c.thisValue);
            auto pixels = BitmapOf(c.Arg(0));
            // It needs a live clip, a live bitmap and a depth; otherwise nothing is attached. The
            // clip gets its own share of the pixels, so a later dispose of the script object does
            // not free them.
            if (!clip || !pixels || c.args.size() < 2) return Value();
            const bool smooth = c.args.size() > 3 && v.ToBool(c.args[3]);
            v.Display()->AttachBitmap(clip, std::move(pixels), Int(v, c.args[1]), smooth);
            return Value();
        }, kDontEnum | kOnlySwf8Up);
    }
}

}  // namespace

// Hands out a share of the buffer, or null for a non-bitmap or disposed one.
std::shared_ptr<raster::BitmapBuffer> BitmapOf(const Value& v) {
    Object* o = v.AsObject();
    BitmapState* s = o ? o->Data<BitmapState>() : nullptr;
    return s ? s->pixels : nullptr;
}

void InstallBitmapBuiltins(Vm& vm) {
    Object* package = Package(vm, "flash.display");
    Object* proto = vm.NewObject();
    // Without arguments, the object gets a state with no pixels and behaves as disposed: methods
    // answer -1.
    FunctionObject* ctor = vm.Class("BitmapData", [](Vm& v, CallContext& c) {
        Object* self = c.thisValue.AsObject();
        if (!self) return Value();
        auto state = std::make_unique<BitmapState>();
        if (!c.args.empty()) {
            const int width = Int(v, c.Arg(0)), height = Int(v, c.Arg(1));
            // Transparent defaults to true and the fill colour to 0xFFFFFFFF.
            const bool transparent = c.args.size() < 3 || v.ToBool(c.args[2]);
            const uint32_t fill = c.args.size() > 3 ? Color(v, c.args[3]) : 0xFFFFFFFF;
            // Returning before SetData leaves the object without BitmapState, so IsBitmapData is
            // false for it as well.
            if (!ValidSize(v, width, height)) return Value();  // `new` gives undefined
            state->pixels = std::make_shared<BitmapBuffer>(width, height, transparent, fill);
        }
        self->SetData(std::move(state));
        return c.thisValue;
    }, proto, package);
    ctor->m_makesOwnObject = true;
    // The channel constants are defined with no flags, so unlike Array's constants they stay
    // enumerable, writable and deletable.
    for (auto [name, value] : {std::pair{"RED_CHANNEL", 1}, {"GREEN_CHANNEL", 2}, {"BLUE_CHANNEL", 4},
                               {"ALPHA_CHANNEL", 8}})
        ctor->Define(name, Value::Number(value), 0);
    InstallProperties(vm, proto);
    InstallPixelMethods(vm, proto);
    InstallCopyMethods(vm, proto);
    InstallDrawing(vm, proto, ctor);
}

}  // namespace velmora::avm1
