/*
 * Implements display-list instances. Construction registers each instance under a fresh serial in
 * context.live, and destruction tells the script side, then unregisters. Drawn content — morph
 * shapes at a ratio, text pictures and the scroll-rectangle shape — is built lazily and cached
 * until its inputs change. Buttons realise their current phase as child instances. CreateInstance
 * builds an instance of any character kind, giving scriptable ones a default name and sprites,
 * buttons and text fields their own state. Matrix helpers map instances to root coordinates and
 * invert transforms.
 */
#include "engine/movie/display_object.h"

#include <cmath>
#include <string>

#include "engine/movie/movie_clip.h"
#include "engine/movie/text_field_render.h"
#include "engine/raster/renderer.h"

namespace velmora::movie {

// context.live is also the count CreateInstance checks against kMaxInstances.
DisplayObject::DisplayObject(PlayContext& ctx, const Character* ch, uint16_t id, int32_t d, int n, MovieClip* p)
    : context(ctx), serial(ctx.nextSerial++), character(ch), characterId(id), depth(d), nesting(n), parent(p) {
    context.live[serial] = this;
}

DisplayObject::~DisplayObject() {
    // The script side still resolves our path here: parent and name are intact.
    if (context.removing) context.removing(serial);
    // Children first, so their serials leave the live table before ours.
    buttonChildren.clear();
    clip.reset();
    context.live.erase(serial);
    // Flags the next render to redraw without this instance.
    context.changed = true;
}

// Characterless instances (the root) and non-shape characters fall back to drawing-API content. A
// morph is interpolated once per ratio and reused until place.ratio changes.
const Shape* DisplayObject::DrawnShape() {
    if (!character) return drawing ? drawing->Current() : nullptr;
    if (const Shape* s = character->AsShape()) return s;
    const swf::MorphShape* morph = character->AsMorph();
    if (!morph) return drawing ? drawing->Current() : nullptr;
    if (!m_morph || m_morphRatio != place.ratio) {
        m_morph = std::make_shared<const Shape>(swf::InterpolateMorph(*morph, place.ratio));
        m_morphRatio = place.ratio;
    }
    return m_morph.get();
}

const text::TextPicture* DisplayObject::DrawnText() {
    if (editText) {
        const RectTwips box = editText->Box();
        // Without fieldFonts the previous picture, or nullptr, stays.
        if (context.fieldFonts && (!m_text || m_textVersion != editText->version || !(m_textBox == box))) {
            // The new picture is made before the old one goes, so the draw list sees a new address.
            m_text = std::make_unique<const text::TextPicture>(TextFieldPicture(*editText, *context.fieldFonts));
            m_textVersion = editText->version;
            m_textBox = box;
        }
        return m_text.get();
    }
    const text::StaticText* staticText = character ? character->AsText() : nullptr;
    if (!staticText) return nullptr;
    // Static text is built once; ids that are not fonts give no font to the builder.
    if (!m_text) {
        const MovieDefinition* def = context.definition;
        auto fonts = [def](uint16_t id) {
            const Character* c = def->Find(id);
            return c ? c->AsFont() : nullptr;
        };
        m_text = std::make_unique<const text::TextPicture>(text::BuildStaticText(*staticText, fonts, context.fonts));
    }
    return m_text.get();
}

void DisplayObject::SetButtonPhase(ButtonPhase phase) {
    const ButtonDef* def = character ? character->AsButton() : nullptr;
    // Asking again for the current phase is a no-op only once children exist, so the first Up from
    // CreateInstance still builds them.
    if (!def || (phase == buttonPhase && !buttonChildren.empty())) return;
    buttonPhase = phase;
    buttonChildren.clear();
    const uint8_t bit = phase == ButtonPhase::Up ? swf::kButtonUp
                        : phase == ButtonPhase::Over ? swf::kButtonOver : swf::kButtonDown;
    for (const auto& rec : def->button.records) {
        // Only records whose state bits include the phase; the first record at a depth wins.
        if (!(rec.states & bit) || buttonChildren.count(rec.depth)) continue;
        // Children hang under the button's parent clip one nesting level deeper, and their default
        // names use up numbers.
        auto child = CreateInstance(context, rec.characterId, rec.depth, nesting + 1, parent, {});
        if (!child) continue;
        child->button = this;
        child->place.matrix = rec.matrix;
        // A DefineButtonCxform replaces every record's own colour transform.
        child->place.colorTransform = def->legacyTransform ? *def->legacyTransform : rec.colorTransform;
        child->place.blendMode = rec.blendMode;
        child->place.filters = rec.filters;
        if (child->clip) child->clip->EnsureStarted();
        buttonChildren.emplace(rec.depth, std::move(child));
    }
    context.changed = true;
}

const Shape* DisplayObject::ScrollRectShape() {
    if (!scrollRect) return nullptr;
    const int32_t w = scrollRect->xMax - scrollRect->xMin, h = scrollRect->yMax - scrollRect->yMin;
    // Rebuilt only when width or height changes: a rect from (100,50) to (300,150) gives a 200x100
    // rectangle at the origin.
    if (!m_scrollShape || m_scrollShape->bounds.xMax != w || m_scrollShape->bounds.yMax != h) {
        m_scrollShape = std::make_shared<const Shape>(raster::RectangleShape(w, h, FillStyle{}));
    }
    return m_scrollShape.get();
}

Matrix MatrixToRoot(DisplayObject& o) {
    Matrix m;
    for (DisplayObject* p = &o;;) {
        // Button state instances go through their button, others through their parent clip's
        // owner; the instance with neither is the root, whose matrix is left out.
        DisplayObject* container = p->button ? p->button : p->parent ? &p->parent->Owner() : nullptr;
        if (!container) return m;
        m = p->place.matrix * m;
        p = container;
    }
}

bool InvertMatrix(const Matrix& m, Matrix& out) {
    // Example: a scale of 2 with tx 10 gives a 0.5 and tx -5.
    double det = m.a * m.d - m.b * m.c;
    if (std::abs(det) < 1e-12) return false;
    out.a = m.d / det;
    out.b = -m.b / det;
    out.c = -m.c / det;
    out.d = m.a / det;
    out.tx = -(out.a * m.tx + out.c * m.ty);
    out.ty = -(out.b * m.tx + out.d * m.ty);
    return true;
}

std::unique_ptr<DisplayObject> CreateInstance(PlayContext& context, uint16_t characterId, int32_t depth,
                                              int nesting, MovieClip* parent, std::string_view name) {
    const Character* ch = context.definition->Find(characterId);
    // Unknown ids and a full live table give nullptr.
    if (!ch || context.live.size() > kMaxInstances) return nullptr;
    auto object = std::make_unique<DisplayObject>(context, ch, characterId, depth, nesting, parent);
    // Only what scripts can address takes a default name; shapes, morphs, bitmaps and
    // static text use up no number.
    if (!name.empty()) object->place.name = std::string(name);
    else if (!ch->AsShape() && !ch->AsMorph() && !ch->AsBitmap() && !ch->AsText())
        object->place.name = "instance" + std::to_string(context.nextInstanceName++);
    // The default-name number is already used even though the instance stays empty.
    if (nesting > kMaxInstanceNesting) return object;  // drawn as nothing
    if (const Timeline* t = ch->AsSprite()) {
        object->clip = std::make_unique<MovieClip>(context, *object, *t, false);
    } else if (ch->AsButton()) {
        object->SetButtonPhase(ButtonPhase::Up);
    } else if (const EditTextCharacter* e = ch->AsEditText()) {
        // The font name is looked up only when the definition names a font id.
        const std::string font = e->def.fontId ? EmbeddedFontName(context, *e->def.fontId) : std::string();
        object->editText = std::make_unique<text::EditText>(e->def, e->initialText, font, context.SwfVersion());
        object->editText->variable = e->variableName;
        object->editText->SetMeasurer(context.fieldFonts);
    }
    return object;
}

}  // namespace velmora::movie
