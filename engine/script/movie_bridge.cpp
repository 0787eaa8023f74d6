/*
 * Lets scripts reach the display list by ClipId. Each method looks an object up through Find, acts
 * on its timeline, depth, geometry, effects or drawing, and answers kNoClip, nullptr, 0 or an
 * empty result when the object or the part it needs is absent. Script depths are display-list
 * depths less 16384, and ListDepth converts and range-checks them for every call that places or
 * moves a clip. The display list keeps translations and bounds in twips while scripts see pixels,
 * so getters divide and setters round back to whole twips. Methods that change how an object draws
 * set its context.changed.
 */
#include "engine/script/movie_bridge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/raster/renderer.h"
#include "engine/script/property_rules.h"

namespace velmora::script {

using avm1::NamesEqual;

namespace {

// Script depth 0 is display-list depth 16384: timeline depths sit below it.
constexpr int kDepthOffset = 16384;
// ListDepth rejects script depths above this; adding the offset then still fits in int32
// (2130690044 + 16384 = 2130706428).
constexpr int kMaxScriptDepth = 2130690044;     // the highest depth a script can place at
// Remove leaves clips above this script depth in place even though ListDepth accepts them.
constexpr int kMaxRemovableDepth = 2130690031;  // above it, removeMovieClip leaves a clip alone

}  // namespace

// Null for anything that is not a sprite instance, which turns every timeline call below into a
// no-op for buttons, text and shapes.
movie::MovieClip* MovieBridge::Timeline(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    return o ? o->clip.get() : nullptr;
}

// Sprites give their own display list and buttons their buttonChildren; any other object has no
// children and gets null.
movie::DisplayList* MovieBridge::ChildList(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    if (!o) return nullptr;
    if (o->clip) return &o->clip->Children();
    return o->character && o->character->AsButton() ? &o->buttonChildren : nullptr;
}

// A button's part reports the button as its container, and anything else reports the owner of its
// parent timeline. The root has neither and yields null, which ends every upward walk below.
movie::DisplayObject* MovieBridge::Container(movie::DisplayObject* o) {
    if (o->button) return o->button;
    return o->parent ? &o->parent->Owner() : nullptr;
}

// Only level 0 exists here; any other level, or no loaded root, gives kNoClip.
ClipId MovieBridge::Level(int level) {
    movie::MovieClip* root = m_player.Root();
    return level == 0 && root ? root->Owner().serial : kNoClip;
}

ClipId MovieBridge::Parent(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    movie::DisplayObject* up = o ? Container(o) : nullptr;
    return up ? up->serial : kNoClip;
}

// Unnamed children are skipped, and among children sharing a name the first in the list's
// iteration order wins.
ClipId MovieBridge::ChildByName(ClipId clip, std::string_view name, bool caseSensitive) {
    movie::DisplayList* list = ChildList(clip);
    if (!list) return kNoClip;
    for (auto& [depth, child] : *list)
        if (child && !child->place.name.empty() && NamesEqual(child->place.name, name, caseSensitive))
            return child->serial;
    return kNoClip;
}

std::vector<ClipId> MovieBridge::Children(ClipId clip) {
    std::vector<ClipId> out;
    if (movie::DisplayList* list = ChildList(clip))
        for (auto& [depth, child] : *list)
            if (child) out.push_back(child->serial);
    return out;
}

// Checks run in order, so an object with a timeline is a MovieClip even if it also has a button
// character or a text field.
ClipKind MovieBridge::Kind(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    if (!o) return ClipKind::Other;
    if (o->clip) return ClipKind::MovieClip;
    if (o->character && o->character->AsButton()) return ClipKind::Button;
    if (o->editText) return ClipKind::TextField;
    return ClipKind::Other;
}

// Script frames are zero-based and timeline frames one-based, so frame + 1 is clamped to 1..65535.
// For example, 2 becomes frame 3 and -5 becomes frame 1. The current playing state is kept.
void MovieBridge::GotoFrame(ClipId clip, int frame) {
    if (movie::MovieClip* t = Timeline(clip))
        t->GotoFrame(static_cast<uint16_t>(std::clamp(frame + 1, 1, 0xFFFF)), t->IsPlaying());
}

// Converts the label's one-based frame back to zero-based; a missing timeline or label gives -1.
int MovieBridge::FrameOfLabel(ClipId clip, std::string_view label) {
    movie::MovieClip* t = Timeline(clip);
    if (!t) return -1;
    auto frame = t->GetTimeline().FindLabel(label);
    return frame ? *frame - 1 : -1;
}

void MovieBridge::Play(ClipId clip) {
    if (movie::MovieClip* t = Timeline(clip)) t->Play();
}

void MovieBridge::Stop(ClipId clip) {
    if (movie::MovieClip* t = Timeline(clip)) t->Stop();
}

// frame is zero-based, so with 2 frames loaded only frames 0 and 1 count as loaded.
bool MovieBridge::FrameLoaded(ClipId clip, int frame) {
    movie::MovieClip* t = Timeline(clip);
    return t && frame < t->FramesLoaded();
}

// Runs every action block of that frame, in order and in the clip's context, with the SWF version
// each block was read with. The playhead does not move; a missing VM or a frame out of range does
// nothing.
void MovieBridge::CallFrame(ClipId clip, int frame) {
    movie::MovieClip* t = Timeline(clip);
    if (!t || !m_vm || frame < 0 || static_cast<size_t>(frame) >= t->GetTimeline().frames.size()) return;
    for (const movie::ActionBlock& block : t->GetTimeline().frames[static_cast<size_t>(frame)].actions)
        m_vm->RunActions(block.bytes, block.swfVersion, clip);
}

// Script depth -16384 maps to list depth 0 and 0 maps to 16384; anything below -16384 or above
// kMaxScriptDepth has no list depth.
std::optional<int32_t> MovieBridge::ListDepth(int depth) {
    if (depth < -kDepthOffset || depth > kMaxScriptDepth) return std::nullopt;
    return static_cast<int32_t>(depth + kDepthOffset);
}

// The root (no parent) and a button's parts can't be duplicated; the copy goes into the same
// parent at the converted depth.
ClipId MovieBridge::Duplicate(ClipId clip, std::string_view name, int depth) {
    movie::DisplayObject* o = Find(clip);
    auto listDepth = ListDepth(depth);
    if (!o || !o->parent || o->button || !listDepth) return kNoClip;
    movie::DisplayObject* copy = o->parent->Duplicate(*o, *listDepth, name);
    return copy ? copy->serial : kNoClip;
}

// Only script depths can be removed; the player ignores removal of timeline instances
// and of the few topmost depths.
void MovieBridge::Remove(ClipId clip) {
    // Recomputed after the focus handlers run, since they may remove, move or re-parent the clip.
    // Only clips at script depths 0..kMaxRemovableDepth inside a timeline qualify.
    auto removable = [this, clip]() -> movie::DisplayObject* {
        movie::DisplayObject* o = Find(clip);
        const bool scripted = o && o->parent && !o->button && o->depth >= kDepthOffset &&
                              o->depth - kDepthOffset <= kMaxRemovableDepth;
        return scripted ? o : nullptr;
    };
    movie::DisplayObject* o = removable();
    if (!o) return;
    if (m_player.FocusWithin(*o)) {
        // The focus handlers run while the clip is still in place; they may have removed it.
        m_player.SetFocus(0);
        if (!(o = removable())) return;
    }
    o->parent->RemoveAt(o->depth);  // the player tells the VM before the clip goes
}

// Only an exported sprite can be attached; Exported fills id with the character's id for
// AttachCharacter.
ClipId MovieBridge::Attach(ClipId parent, std::string_view linkageId, std::string_view name, int depth) {
    movie::MovieClip* t = Timeline(parent);
    const movie::MovieDefinition* def = m_player.Definition();
    auto listDepth = ListDepth(depth);
    if (!t || !def || !listDepth) return kNoClip;
    uint16_t id = 0;
    const movie::Character* character = Exported(linkageId, id);
    if (!character || !character->AsSprite()) return kNoClip;
    movie::DisplayObject* child = t->AttachCharacter(id, *listDepth, name);
    return child ? child->serial : kNoClip;
}

// id is written only when the linkage name is exported; the character found for it may still be
// null.
const movie::Character* MovieBridge::Exported(std::string_view linkageId, uint16_t& id) {
    const movie::MovieDefinition* def = m_player.Definition();
    if (!def) return nullptr;
    const auto exported = def->FindExport(linkageId);
    if (!exported) return nullptr;
    id = *exported;
    return def->Find(id);
}

ClipId MovieBridge::AttachBitmap(ClipId parent, std::shared_ptr<raster::BitmapBuffer> pixels, int depth,
                                 bool smoothing) {
    movie::MovieClip* t = Timeline(parent);
    auto listDepth = ListDepth(depth);
    if (!t || !pixels || !listDepth) return kNoClip;
    movie::DisplayObject* child = t->AttachBitmap(*listDepth, std::move(pixels), smoothing);
    return child ? child->serial : kNoClip;
}

// The trailing bool is accepted but not used.
void MovieBridge::DrawClip(ClipId clip, raster::BitmapBuffer& into, const Matrix& matrix, const ColorTransform& cx,
                           bool) {
    movie::DisplayObject* o = Find(clip);
    if (!o || into.Width() == 0 || into.Height() == 0) return;
    // The clip's twips through the script's pixel matrix.
    const Matrix toPixels = matrix * Matrix{1.0 / 20, 0, 0, 1.0 / 20, 0, 0};
    into.Draw([&](raster::Surface& surface) { m_player.DrawInstance(*o, surface, toPixels, cx); });
}

// Each call builds a new buffer from the exported bitmap; a missing export or a non-bitmap
// character gives nullptr.
std::shared_ptr<raster::BitmapBuffer> MovieBridge::LoadBitmap(std::string_view linkageId) {
    uint16_t id = 0;
    const movie::Character* character = Exported(linkageId, id);
    const Bitmap* bitmap = character ? character->AsBitmap() : nullptr;
    return bitmap ? std::make_shared<raster::BitmapBuffer>(*bitmap, true) : nullptr;
}

ClipId MovieBridge::CreateEmpty(ClipId parent, std::string_view name, int depth) {
    movie::MovieClip* t = Timeline(parent);
    auto listDepth = ListDepth(depth);
    if (!t || !listDepth) return kNoClip;
    movie::DisplayObject* child = t->AttachEmptyClip(*listDepth, name);
    return child ? child->serial : kNoClip;
}

// No-op when the target depth equals the current one, is out of range, or the object is the root
// or a button part.
void MovieBridge::SwapDepths(ClipId clip, int depth) {
    movie::DisplayObject* o = Find(clip);
    auto listDepth = ListDepth(depth);
    if (!o || !o->parent || o->button || !listDepth || *listDepth == o->depth) return;
    o->parent->SwapDepths(o->depth, *listDepth);
}

// Timeline instances come out negative: list depth 1 reports -16383. An unknown clip reports 0.
int MovieBridge::Depth(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    return o ? static_cast<int>(o->depth) - kDepthOffset : 0;
}

// Takes the depth of the last list entry, converts it to a script depth and adds one, floored at
// 0. A list holding only timeline depths gives 0, as does an empty one.
int MovieBridge::NextHighestDepth(ClipId clip) {
    movie::MovieClip* t = Timeline(clip);
    if (!t || t->Children().empty()) return 0;
    return std::max(0, static_cast<int>(t->Children().rbegin()->first) - kDepthOffset + 1);
}

bool MovieBridge::IsRemoved(ClipId clip) {
    const movie::DisplayObject* o = Find(clip);
    return !o || o->retired;
}

// A sprite with a parent reports its own definition's tag bytes. The root, and also an unknown
// clip, report the file length.
double MovieBridge::BytesLoaded(ClipId clip) {
    // A sprite instance is as big as its definition's tags; the root is the whole file.
    const movie::DisplayObject* o = Find(clip);
    if (o && o->clip && o->parent) return o->clip->GetTimeline().tagBytes;
    const movie::MovieDefinition* d = m_player.Definition();
    return d ? d->header.fileLength : 0;
}

// Applies each object's placement matrix from the clip upward, converting translation from twips,
// and stops below the object with no container, so the root's own matrix is not applied.
void MovieBridge::LocalToGlobal(ClipId clip, double& x, double& y) {
    for (movie::DisplayObject* o = Find(clip); o && Container(o); o = Container(o)) {
        const Matrix& m = o->place.matrix;
        double nx = m.a * x + m.c * y + m.tx / kTwips;
        double ny = m.b * x + m.d * y + m.ty / kTwips;
        x = nx;
        y = ny;
    }
}

// Undoes the same chain in reverse, from the topmost ancestor down, inverting each 2x2 part by its
// determinant. A singular matrix stops the walk, leaving x and y as converted so far.
void MovieBridge::GlobalToLocal(ClipId clip, double& x, double& y) {
    std::vector<movie::DisplayObject*> chain;
    for (movie::DisplayObject* o = Find(clip); o && Container(o); o = Container(o)) chain.push_back(o);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Matrix& m = (*it)->place.matrix;
        double det = m.a * m.d - m.b * m.c;
        if (det == 0) return;
        double dx = x - m.tx / kTwips, dy = y - m.ty / kTwips;
        x = (m.d * dx - m.c * dy) / det;
        y = (-m.b * dx + m.a * dy) / det;
    }
}

Matrix MovieBridge::GlobalMatrix(movie::DisplayObject* o) { return o ? movie::MatrixToRoot(*o) : Matrix{}; }

// Grows out, in twips, by the four transformed corners of the object's shape or text, then
// recurses into children with their placement matrices appended. Invisible children are included.
// out counts as empty while xMin > xMax, which is why callers start from {1, 1, 0, 0}.
bool MovieBridge::ContentBounds(movie::DisplayObject& o, const Matrix& m, Bounds& out) {
    bool any = false;
    const Shape* shape = o.DrawnShape();
    const text::TextPicture* text = shape ? nullptr : o.DrawnText();
    if (shape || text) {
        const RectTwips& r = shape ? shape->bounds : text->bounds;
        for (auto [x, y] : {std::pair{r.xMin, r.yMin}, {r.xMax, r.yMin}, {r.xMin, r.yMax}, {r.xMax, r.yMax}}) {
            // Bounds are kept in whole twips, as the player keeps them.
            double px = std::round(m.a * x + m.c * y + m.tx), py = std::round(m.b * x + m.d * y + m.ty);
            // The first corner replaces the empty sentinel rather than merging with it.
            if (out.xMin > out.xMax) out = {px, py, px, py};
            out.xMin = std::min(out.xMin, px);
            out.yMin = std::min(out.yMin, py);
            out.xMax = std::max(out.xMax, px);
            out.yMax = std::max(out.yMax, py);
            any = true;
        }
    }
    movie::DisplayList& children = o.clip ? o.clip->Children() : o.buttonChildren;
    for (auto& [depth, child] : children) any |= ContentBounds(*child, m * child->place.matrix, out);
    return any;
}

// Bounds through the object's own placement matrix, i.e. in its parent's space; nothing drawn
// gives 0.
double MovieBridge::ExtentInParent(movie::DisplayObject& o, bool width) {
    Bounds b{1, 1, 0, 0};
    if (!ContentBounds(o, o.place.matrix, b)) return 0;
    return (width ? b.xMax - b.xMin : b.yMax - b.yMin) / kTwips;
}

// Maps the clip into the target's space by the inverse of the target's global matrix. A missing
// object or a non-invertible target gives a default Bounds.
Bounds MovieBridge::GetBounds(ClipId clip, ClipId space) {
    // An empty clip reports the player's "nowhere" corner.
    constexpr double kNowhere = 6710886.35;
    movie::DisplayObject* o = Find(clip);
    movie::DisplayObject* target = Find(space);
    Matrix toTarget;
    if (!o || !target || !movie::InvertMatrix(GlobalMatrix(target), toTarget)) return {};
    Bounds b{1, 1, 0, 0};  // empty until the first corner
    if (!ContentBounds(*o, toTarget * GlobalMatrix(o), b)) return {kNowhere, kNowhere, kNowhere, kNowhere};
    return {b.xMin / kTwips, b.yMin / kTwips, b.xMax / kTwips, b.yMax / kTwips};
}

// x and y are stage pixels, converted to twips. Without shapeFlag the test uses the global
// bounding box. With it the test recurses through shapes and text, skipping invisible children but
// not the starting object itself.
bool MovieBridge::HitTestPoint(ClipId clip, double x, double y, bool shapeFlag) {
    movie::DisplayObject* o = Find(clip);
    if (!o) return false;
    const PointF stage = {static_cast<float>(x * kTwips), static_cast<float>(y * kTwips)};
    if (!shapeFlag) {
        Bounds b{1, 1, 0, 0};
        if (!ContentBounds(*o, GlobalMatrix(o), b)) return false;
        return stage.x >= b.xMin && stage.x <= b.xMax && stage.y >= b.yMin && stage.y <= b.yMax;
    }
    std::function<bool(movie::DisplayObject&, const Matrix&)> hit = [&](movie::DisplayObject& d, const Matrix& m) {
        Matrix inverse;
        const Shape* shape = d.DrawnShape();
        const text::TextPicture* text = shape ? nullptr : d.DrawnText();
        if ((shape || text) && movie::InvertMatrix(m, inverse)) {
            PointF local = {static_cast<float>(inverse.a * stage.x + inverse.c * stage.y + inverse.tx),
                            static_cast<float>(inverse.b * stage.x + inverse.d * stage.y + inverse.ty)};
            // Text is hit anywhere in its bounds.
            if (shape ? raster::HitTestShape(*shape, local) : text::HitTestText(*text, local)) return true;
        }
        movie::DisplayList& children = d.clip ? d.clip->Children() : d.buttonChildren;
        for (auto& [depth, child] : children)
            if (child->place.visible && hit(*child, m * child->place.matrix)) return true;
        return false;
    };
    return hit(*o, GlobalMatrix(o));
}

// Compares the two global bounding boxes; edges that merely touch count as a hit.
bool MovieBridge::HitTestClip(ClipId clip, ClipId other) {
    movie::DisplayObject* a = Find(clip);
    movie::DisplayObject* b = Find(other);
    if (!a || !b) return false;
    Bounds ba{1, 1, 0, 0}, bb{1, 1, 0, 0};
    if (!ContentBounds(*a, GlobalMatrix(a), ba) || !ContentBounds(*b, GlobalMatrix(b), bb)) return false;
    return ba.xMin <= bb.xMax && bb.xMin <= ba.xMax && ba.yMin <= bb.yMax && bb.yMin <= ba.yMax;
}

// Copies blend mode, filters and caching, and converts the scroll rectangle from twips to pixels
// when one is set.
bool MovieBridge::GetEffects(ClipId clip, avm1::DisplayEffects& out) {
    movie::DisplayObject* o = Find(clip);
    if (!o) return false;
    out = {o->place.blendMode, o->place.filters, o->place.cacheAsBitmap, std::nullopt};
    if (const auto& r = o->scrollRect) out.scrollRect = Bounds{r->xMin / kTwips, r->yMin / kTwips, r->xMax / kTwips, r->yMax / kTwips};
    return true;
}

// Breaks both earlier pairings: the mask o used before stops masking, and whatever the new mask
// used to clip loses it. When r was masked by m, setMask(n) clears m's maskOf, so m draws again.
// An unknown mask only clears o's mask.
void MovieBridge::SetMask(ClipId clip, ClipId mask) {
    movie::DisplayObject* o = Find(clip);
    if (!o) return;
    // Each mask clips one instance: the pairs it was part of come apart.
    if (movie::DisplayObject* old = Find(o->maskSerial)) old->maskOf = 0;
    o->maskSerial = 0;
    if (movie::DisplayObject* m = Find(mask)) {
        if (movie::DisplayObject* masked = Find(m->maskOf)) masked->maskSerial = 0;
        m->maskOf = o->serial;
        o->maskSerial = m->serial;
    }
    o->context.changed = true;
}

// The scroll rectangle is cleared and rebuilt on every call, so effects without one remove it.
// Note that RectTwips takes xMin, xMax, yMin, yMax, unlike Bounds.
void MovieBridge::SetEffects(ClipId clip, const avm1::DisplayEffects& effects) {
    if (movie::DisplayObject* o = Find(clip)) {
        o->place.blendMode = effects.blendMode;
        o->place.filters = effects.filters;
        o->place.cacheAsBitmap = effects.cacheAsBitmap;
        o->scrollRect.reset();
        if (const auto& r = effects.scrollRect) {
            auto twips = [](double v) { return static_cast<int32_t>(std::clamp(std::round(v * kTwips), -1e9, 1e9)); };
            o->scrollRect = RectTwips{twips(r->xMin), twips(r->xMax), twips(r->yMin), twips(r->yMax)};
        }
        o->context.changed = true;
    }
}

namespace {

// Script pixels -> whole twips; what is not a finite number is 0.
int32_t Twips(const std::vector<double>& n, size_t i) {
    double v = i < n.size() && std::isfinite(n[i]) ? n[i] * kTwips : 0;
    return static_cast<int32_t>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

// Only sprite instances draw. Their Drawing is created on first use, and a missing line or fill
// style is passed as null.
void MovieBridge::Draw(ClipId clip, const DrawCommand& command) {
    movie::DisplayObject* o = Find(clip);
    if (!o || !o->clip) return;
    if (!o->drawing) o->drawing = std::make_unique<movie::Drawing>();
    movie::Drawing& d = *o->drawing;
    const std::vector<double>& n = command.numbers;
    using K = DrawCommand::Kind;
    switch (command.kind) {
    case K::Clear: d.Clear(); break;
    case K::MoveTo: d.MoveTo(Twips(n, 0), Twips(n, 1)); break;
    case K::LineTo: d.LineTo(Twips(n, 0), Twips(n, 1)); break;
    case K::CurveTo: d.CurveTo(Twips(n, 0), Twips(n, 1), Twips(n, 2), Twips(n, 3)); break;
    case K::Line: d.SetLine(command.line ? &*command.line : nullptr); break;
    case K::Fill: d.SetFill(command.fill ? &*command.fill : nullptr); break;
    case K::LineFill:
        if (command.fill) d.SetLineFill(*command.fill);
        break;
    }
    o->context.changed = true;
}

ColorTransform MovieBridge::GetColorTransform(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    return o ? o->place.colorTransform : ColorTransform{};
}

// Also marks the object as transformed by script.
void MovieBridge::SetColorTransform(ClipId clip, const ColorTransform& transform) {
    if (movie::DisplayObject* o = Find(clip)) {
        o->place.colorTransform = transform;
        o->transformedByScript = true;
        o->context.changed = true;
    }
}

// Script matrices carry their translation in pixels; the display list keeps twips.
namespace {

// Divides only the translation by the twips factor; the 2x2 part has no unit.
Matrix ToPixels(Matrix m) {
    m.tx /= kTwips;
    m.ty /= kTwips;
    return m;
}

}  // namespace

Matrix MovieBridge::GetMatrix(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    return o ? ToPixels(o->place.matrix) : Matrix{};
}

// A single non-finite entry rejects the whole matrix. The translation is rounded to whole twips,
// so tx 1.26 becomes 25.2 and is stored as 25.
void MovieBridge::SetMatrix(ClipId clip, const Matrix& matrix) {
    movie::DisplayObject* o = Find(clip);
    if (!o) return;
    for (double v : {matrix.a, matrix.b, matrix.c, matrix.d, matrix.tx, matrix.ty})
        if (!std::isfinite(v)) return;
    o->place.matrix = matrix;
    o->place.matrix.tx = std::round(matrix.tx * kTwips);
    o->place.matrix.ty = std::round(matrix.ty * kTwips);
    o->transformedByScript = true;
    o->context.changed = true;
}

// Down from the stage, with the root's own transform (GlobalMatrix stops below the root).
Matrix MovieBridge::StageMatrix(movie::DisplayObject* o) {
    Matrix m;
    for (; o; o = Container(o)) m = o->place.matrix * m;
    return m;
}

Matrix MovieBridge::GetConcatenatedMatrix(ClipId clip) { return ToPixels(StageMatrix(Find(clip))); }

// Combines from the clip outward, with each ancestor's transform applied after the one below it.
ColorTransform MovieBridge::GetConcatenatedColorTransform(ClipId clip) {
    ColorTransform t;
    for (movie::DisplayObject* o = Find(clip); o; o = Container(o)) t = CombineColorTransforms(o->place.colorTransform, t);
    return t;
}

// Bounds through StageMatrix, so the root's own transform counts; a missing or empty clip gives a
// default Bounds.
Bounds MovieBridge::GetPixelBounds(ClipId clip) {
    movie::DisplayObject* o = Find(clip);
    Bounds b{1, 1, 0, 0};
    if (!o || !ContentBounds(*o, StageMatrix(o), b)) return {};
    return {b.xMin / kTwips, b.yMin / kTwips, b.xMax / kTwips, b.yMax / kTwips};
}

}  // namespace velmora::script
