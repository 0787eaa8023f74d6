// Keyboard and mouse input for text fields: focus by click, caret placement, typing
// and the editing keys of the focused field.
#include "engine/movie/movie_clip.h"
#include "engine/movie/player.h"
#include "engine/raster/path.h"

namespace velmora::movie {

namespace {

// Twips per pixel: SelectingIndex divides a field-local twip offset by this to get the pixel units
// IndexAt takes.
constexpr double kTwips = 20;
// Index into m_keysDown that EditFocusedField passes to the field as the shift state.
constexpr uint8_t kShiftKey = 16;

// The topmost text field under a stage pixel, and that pixel -> the field's twips.
DisplayObject* FindField(DisplayList& list, const Matrix& parent, double x, double y, Matrix& toField) {
    // The last entry is tested first, so the first hit returned is the one drawn on top.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        DisplayObject& object = *it->second;
        // Hidden objects and objects with a clip depth are never hit.
        if (!object.place.visible || object.place.clipDepth > 0) continue;
        const Matrix m = parent * object.place.matrix;
        if (object.clip) {
            // An object with a clip is only searched through its children; it is never itself
            // tested as a field.
            if (DisplayObject* hit = FindField(object.clip->Children(), m, x, y, toField)) return hit;
            continue;
        }
        if (!object.editText) continue;
        Matrix inverse;
        // A matrix with no inverse, such as a zero scale, cannot map the pixel back, so that
        // object is skipped.
        if (!InvertMatrix(m, inverse)) continue;
        const PointF p = raster::Transform(inverse, x, y);
        const RectTwips box = object.editText->Box();
        // The point is in the field's own twips here, and the box edges count as inside.
        if (p.x >= box.xMin && p.x <= box.xMax && p.y >= box.yMin && p.y <= box.yMax) {
            // toField is written only on a hit; on a miss the caller's matrix keeps its old value.
            toField = inverse;
            return &object;
        }
    }
    return nullptr;
}

}  // namespace

text::EditText* Player::FocusedField() {
    DisplayObject* o = FindInstance(m_focus);
    // Null when nothing holds focus under that serial or the focused object is not a text field.
    return o ? o->editText.get() : nullptr;
}

DisplayObject* Player::FieldAt(double x, double y, Matrix& toField) {
    if (!m_root) return nullptr;
    // Hit tests use the stage-to-pixel mapping of the last known width and height, so pointer
    // pixels match the last rendered size.
    return FindField(m_root->clip->Children(), StageToPixels(m_lastWidth, m_lastHeight), x, y, toField);
}

void Player::QueueFocusRoll(uint64_t serial, uint32_t event) {
    DisplayObject* o = FindInstance(serial);
    // Only clips and buttons get roll events; a plain text field gets none.
    const bool buttonLike = o && (o->clip || (o->character && o->character->AsButton()));
    if (buttonLike)
        m_context.queue.push_back(
            {serial, {}, m_context.definition->header.version, ActionSource::ClipMethod, event});
}

void Player::SetFocus(uint64_t serial) {
    // The roll events are queued before the early return, so refocusing the current holder still
    // queues a roll out and a roll over for it.
    QueueFocusRoll(m_focus, swf::kClipRollOut);
    QueueFocusRoll(serial, swf::kClipRollOver);
    if (serial == m_focus) return;
    const uint64_t old = m_focus;
    // The old field's focus flag is cleared before m_focus moves, while FocusedField still finds
    // the old field.
    if (text::EditText* field = FocusedField()) field->SetFocused(false);
    m_focus = serial;
    if (text::EditText* field = FocusedField()) field->SetFocused(true);
    m_context.changed = true;
    if (m_callbacks.focusChanged) m_callbacks.focusChanged(old, serial);
    // The focusChanged callback may move focus again, so the text is only selected if serial still
    // holds it.
    text::EditText* field = m_focus == serial ? FocusedField() : nullptr;
    // A selectable field takes focus with all its text selected; ClickField then replaces this
    // selection with a caret.
    if (field && field->selectable) field->SetSelection(0, field->Length());
}

bool Player::FocusWithin(const DisplayObject& object) {
    // Climbs from the focused instance through its parents, so the result is true when the object
    // is the focused one or one of its ancestors.
    for (DisplayObject* o = FindInstance(m_focus); o; o = o->parent ? &o->parent->Owner() : nullptr)
        if (o == &object) return true;
    return false;
}

size_t Player::SelectingIndex(double x, double y) {
    // Precondition: m_selecting names a live text field and m_toSelecting maps stage pixels into
    // its twips, as ClickField sets them.
    DisplayObject* o = FindInstance(m_selecting);
    const PointF p = raster::Transform(m_toSelecting, x, y);
    const RectTwips box = o->editText->Box();
    // The offset from the box's top left, converted to pixels: a point at (xMin + 200, yMin + 100)
    // twips asks IndexAt for (10, 5).
    return o->editText->IndexAt((p.x - box.xMin) / kTwips, (p.y - box.yMin) / kTwips);
}

void Player::ClickField(double x, double y, bool doubleClick) {
    // Cleared first so that a miss, or a field that takes no clicks, leaves no drag selection
    // behind.
    m_selecting = 0;
    // FieldAt stores the inverse matrix in m_toSelecting, which SelectingIndex needs.
    DisplayObject* field = FieldAt(x, y, m_toSelecting);
    // A field that is neither selectable nor editable ignores the click and does not take focus.
    if (!field || !(field->editText->selectable || field->editText->editable)) return;
    SetFocus(field->serial);
    m_selecting = field->serial;
    const size_t at = SelectingIndex(x, y);
    if (doubleClick) {
        field->editText->SelectWordAt(at);
        m_selecting = 0;  // the word stays selected while the button is held
    } else {
        // A collapsed selection at the click; DragSelection later takes it as the anchor.
        field->editText->SetSelection(at, at);
    }
    m_context.changed = true;
}

void Player::DragSelection(double x, double y) {
    DisplayObject* o = FindInstance(m_selecting);
    // Dragging only selects while the button is down and a press started in a text field.
    if (!m_mouseDown || !o || !o->editText) return;
    text::EditText& field = *o->editText;
    // The anchor stays where the press put it; the caret follows the pointer.
    const size_t anchor = field.Caret() == field.SelectionBegin() ? field.SelectionEnd() : field.SelectionBegin();
    const size_t at = SelectingIndex(x, y);
    // The pointer has not left the caret's index, so nothing is redrawn.
    if (at == field.Caret()) return;
    field.SetSelection(anchor, at);
    m_context.changed = true;
}

void Player::TypeChar(char32_t codePoint) {
    DisplayObject* o = FindInstance(m_focus);
    // Nothing is redrawn and textChanged is not called when there is no focused field or Type
    // returns false.
    if (!o || !o->editText || !o->editText->Type(codePoint)) return;
    m_context.changed = true;
    if (m_callbacks.textChanged) m_callbacks.textChanged(o->serial);
}

bool Player::EditFocusedField(uint8_t keyCode) {
    text::EditText* field = FocusedField();
    if (!field) return false;
    switch (keyCode) {
    // Only this set of key codes goes to the field; any other returns false and is left to the
    // caller.
    case 8: case 13: case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40: case 46: break;
    default: return false;
    }
    // The length before the key, compared afterwards to tell an edit from a caret move.
    const size_t length = field->Length();
    // Enter reaches the field as a typed character (WM_CHAR carries it too).
    if (keyCode == 13 || !field->Key(static_cast<text::EditKey>(keyCode), m_keysDown.test(kShiftKey))) return false;
    m_context.changed = true;
    // textChanged fires only when the length changed, so caret moves, and any edit that keeps the
    // length, do not report it.
    if (field->Length() != length && m_callbacks.textChanged) m_callbacks.textChanged(m_focus);
    return true;
}

}  // namespace velmora::movie
