// Display and stage properties as scripts read and set them (_x, _xscale, _width,
// _alpha, _quality, ...).
#include <cmath>
#include <numbers>

#include "engine/script/movie_bridge.h"
#include "engine/script/property_rules.h"

namespace velmora::script {

namespace {

double ScaleX(const Matrix& m) { return std::sqrt(m.a * m.a + m.b * m.b) * 100; }
double ScaleY(const Matrix& m) { return std::sqrt(m.c * m.c + m.d * m.d) * 100; }

struct ScaleRotation {
    double xScale, yScale, rotation;
};

// What a script set, while the timeline has not placed the instance anew; else the matrix's.
ScaleRotation GetScaleRotation(const movie::DisplayObject& o) {
    const Matrix& m = o.place.matrix;
    const auto& cached = o.scriptTransform;
    if (cached.set && cached.made.a == m.a && cached.made.b == m.b && cached.made.c == m.c && cached.made.d == m.d)
        return {cached.xScale, cached.yScale, cached.rotation};
    return {ScaleX(m), ScaleY(m), std::atan2(m.b, m.a) * 180 / std::numbers::pi};
}

// Rebuilds the matrix from scale and rotation, keeping the translation. Infinite scales
// and rotations read back as set but leave the matrix as it was.
void SetScaleRotation(movie::DisplayObject& o, ScaleRotation t) {
    Matrix& m = o.place.matrix;
    const double r = t.rotation * std::numbers::pi / 180;
    const Matrix made{std::cos(r) * t.xScale / 100, std::sin(r) * t.xScale / 100, -std::sin(r) * t.yScale / 100,
                      std::cos(r) * t.yScale / 100, m.tx, m.ty};
    if (std::isfinite(made.a) && std::isfinite(made.b) && std::isfinite(made.c) && std::isfinite(made.d)) m = made;
    o.scriptTransform = {t.xScale, t.yScale, t.rotation, m, true};
}

// How far autoSize has moved a field's box from where it was placed, in the parent's twips:
// scripts see a field's position move with it.
PointF AutoSizeShift(movie::DisplayObject& o) {
    if (!o.editText) return {};
    const double shift = o.editText->AutoSizeShift();
    return {o.place.matrix.a * shift, o.place.matrix.b * shift};
}

// Kept within a half turn either way, as the player reports it.
double NormalizedDegrees(double degrees) {
    degrees = std::fmod(degrees, 360);
    if (degrees > 180) return degrees - 360;
    return degrees < -180 ? degrees + 360 : degrees;
}

}  // namespace

HostValue MovieBridge::GetProperty(ClipId clip, ClipProp prop) {
    movie::DisplayObject* o = Find(clip);
    if (!o) return {};
    const Matrix& m = o->place.matrix;
    movie::MovieClip* t = o->clip.get();
    switch (prop) {
    case ClipProp::X: return HostValue::Number((m.tx + AutoSizeShift(*o).x) / kTwips);
    case ClipProp::Y: return HostValue::Number((m.ty + AutoSizeShift(*o).y) / kTwips);
    case ClipProp::XScale: return HostValue::Number(GetScaleRotation(*o).xScale);
    case ClipProp::YScale: return HostValue::Number(GetScaleRotation(*o).yScale);
    case ClipProp::Rotation: return HostValue::Number(GetScaleRotation(*o).rotation);
    case ClipProp::Width: return HostValue::Number(ExtentInParent(*o, true));
    case ClipProp::Height: return HostValue::Number(ExtentInParent(*o, false));
    case ClipProp::Alpha: return HostValue::Number(o->place.colorTransform.aMul * 100);
    case ClipProp::Visible: return HostValue::Boolean(o->place.visible);
    case ClipProp::CurrentFrame: return HostValue::Number(t ? t->CurrentFrame() : 1);
    case ClipProp::TotalFrames: return HostValue::Number(t ? t->TotalFrames() : 1);
    case ClipProp::FramesLoaded: return HostValue::Number(t ? t->FramesLoaded() : 1);
    case ClipProp::Name: return HostValue::String(o->place.name);
    case ClipProp::DropTarget: return HostValue::String("");
    case ClipProp::Url: return HostValue::String("file:///test.swf");
    case ClipProp::Quality: return HostValue::String(std::string(QualityName(Quality())));
    case ClipProp::HighQuality: return HostValue::Number(HighQualityOf(Quality()));
    case ClipProp::FocusRect: return HostValue::Boolean(m_focusRect);
    case ClipProp::SoundBufTime: return HostValue::Number(m_soundBufferSeconds);
    default: return HostValue::Number(0);
    }
}

void MovieBridge::SetProperty(ClipId clip, ClipProp prop, const HostValue& value) {
    movie::DisplayObject* o = Find(clip);
    if (!o) return;
    const double v = value.number;
    if (value.kind == HostValue::Kind::Number && std::isnan(v)) return;  // the player keeps the old value
    const ScaleRotation now = GetScaleRotation(*o);
    switch (prop) {
    case ClipProp::X: o->place.matrix.tx = TwipsOfPixels(v) - AutoSizeShift(*o).x; break;
    case ClipProp::Y: o->place.matrix.ty = TwipsOfPixels(v) - AutoSizeShift(*o).y; break;
    case ClipProp::XScale: SetScaleRotation(*o, {v, now.yScale, now.rotation}); break;
    case ClipProp::YScale: SetScaleRotation(*o, {now.xScale, v, now.rotation}); break;
    case ClipProp::Rotation: SetScaleRotation(*o, {now.xScale, now.yScale, NormalizedDegrees(v)}); break;
    case ClipProp::Width:
    case ClipProp::Height:
        if (!SetExtent(*o, prop == ClipProp::Width, v)) return;
        break;
    case ClipProp::Alpha: o->place.colorTransform.aMul = AlphaMultiplier(v); break;
    case ClipProp::Visible: o->place.visible = v != 0; break;
    case ClipProp::Name: o->place.name = value.text; break;
    case ClipProp::Quality:
        if (std::optional<StageQuality> quality = ParseQuality(value.text)) SetQuality(*quality);
        return;
    case ClipProp::HighQuality: SetQuality(QualityOfHighQuality(v)); return;
    case ClipProp::FocusRect: m_focusRect = v != 0; return;
    case ClipProp::SoundBufTime: m_soundBufferSeconds = avm1::TruncateToInt32(v); return;
    default: return;
    }
    // From now on the timeline's moves leave the instance's transforms to the script.
    if (prop != ClipProp::Visible && prop != ClipProp::Name) o->transformedByScript = true;
    o->context.changed = true;
}

bool MovieBridge::SetExtent(movie::DisplayObject& o, bool width, double value) {
    if (value < 0 || !std::isfinite(value)) return false;
    if (o.editText) {
        // A field's box takes the new size; its scale stays.
        const RectTwips box = o.editText->Box();
        const double w = (box.xMax - box.xMin) / kTwips, h = (box.yMax - box.yMin) / kTwips;
        const double scale = (width ? ScaleX(o.place.matrix) : ScaleY(o.place.matrix)) / 100;
        if (scale <= 0) return false;
        o.editText->SetBoxSize(width ? value / scale : w, width ? h : value / scale);
        return true;
    }
    // The player scales along the box of the unscaled content turned by the rotation: the
    // new extent over that box's extent is the scale of the side set, the other side's
    // present extent over the box's the other scale. An instance drawing nothing keeps its scale.
    Bounds local{1, 1, 0, 0};
    if (!ContentBounds(o, Matrix{}, local)) return false;
    const ScaleRotation now = GetScaleRotation(o);
    const double r = now.rotation * std::numbers::pi / 180;
    const double c = std::abs(std::cos(r)), s = std::abs(std::sin(r));
    const double w = (local.xMax - local.xMin) / kTwips, h = (local.yMax - local.yMin) / kTwips;
    const double boxWidth = c * w + s * h, boxHeight = s * w + c * h;
    const double setBox = width ? boxWidth : boxHeight, otherBox = width ? boxHeight : boxWidth;
    if (setBox <= 0) return false;
    double setScale = value / setBox * 100;
    double otherScale = width ? now.yScale : now.xScale;
    if (otherBox > 0) otherScale = ExtentInParent(o, !width) / otherBox * 100;
    // A mirrored side stays mirrored.
    setScale = std::copysign(setScale, width ? now.xScale : now.yScale);
    otherScale = std::copysign(otherScale, width ? now.yScale : now.xScale);
    if (width) SetScaleRotation(o, {setScale, otherScale, now.rotation});
    else SetScaleRotation(o, {otherScale, setScale, now.rotation});
    return true;
}

StageQuality MovieBridge::Quality() const {
    // The host may have lowered the picture's quality behind the script's back.
    if (m_player.Quality() == raster::Quality::Low) return StageQuality::Low;
    return m_quality == StageQuality::Low ? StageQuality::High : m_quality;
}

void MovieBridge::SetQuality(StageQuality quality) {
    m_quality = quality;
    m_player.SetQuality(quality == StageQuality::Low ? raster::Quality::Low : raster::Quality::High);
}

}  // namespace velmora::script
