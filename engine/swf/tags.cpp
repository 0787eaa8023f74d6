/*
 * Decodes SWF tag headers and the bodies of placement, removal, label, button and export tags into
 * engine structs. PeekTag reads a header so the caller can cut out the body span that the Read
 * functions take. Each reader wraps that span in a BitReader and checks its Ok state once the
 * fields are read. A truncated body gives std::nullopt, except where a reader notes otherwise.
 */
#include "engine/swf/tags.h"

#include "engine/swf/bit_reader.h"

namespace velmora::swf {

// The first little-endian word holds the code in its top ten bits and a length in its low six, and
// 0x3F there means a 32-bit length follows. Bytes 43 02 give 0x0243, which is code 9, length 3 and
// a two-byte header. Returns false when the header is cut short or the body reaches past the data.
bool PeekTag(std::span<const uint8_t> data, TagHeader& tag) {
    BitReader r(data);
    uint16_t codeAndLength = r.U16();
    tag.code = codeAndLength >> 6;
    tag.length = codeAndLength & 0x3F;
    tag.headerSize = 2;
    if (tag.length == 0x3F) {
        tag.length = r.U32();
        tag.headerSize = 6;
    }
    return r.Ok() && tag.length <= r.Remaining();
}

// Reads a reserved word, the event union, then records until an event field of zero. Event fields
// are 32-bit from SWF 6 on and 16-bit before that. A record sized past the data fails the reader
// and ends the list, and the records already read are kept.
static std::vector<ClipAction> ReadClipActions(BitReader& r, int swfVersion) {
    std::vector<ClipAction> out;
    auto readFlags = [&] { return swfVersion >= 6 ? r.U32() : uint32_t{r.U16()}; };
    r.U16();  // reserved
    // The player raises only the events this union names, whatever a handler lists.
    const uint32_t raised = readFlags();
    while (r.Ok()) {
        uint32_t events = readFlags();
        if (events == 0 || !r.Ok()) break;
        ClipAction action;
        action.events = events & raised;
        uint32_t size = r.U32();
        if (size > r.Remaining()) {
            r.Fail();
            break;
        }
        // This tests the unmasked events, so the key byte is consumed even when the union drops
        // key press, and it never lands in the action bytes.
        if ((events & kClipKeyPress) && size > 0) {
            action.keyCode = r.U8();
            --size;
        }
        auto bytes = r.Bytes(size);
        action.actions.assign(bytes.begin(), bytes.end());
        out.push_back(std::move(action));
    }
    return out;
}

std::optional<PlaceObject> ReadPlaceObject(std::span<const uint8_t> body, uint16_t code,
                                           int swfVersion) {
    BitReader r(body);
    PlaceObject p;
    if (code == kTagPlaceObject) {
        p.version = 1;
        p.characterId = r.U16();
        p.depth = r.U16();
        p.matrix = ReadMatrix(r);
        if (r.Ok() && !r.AtEnd()) p.colorTransform = ReadColorTransform(r, false);
        if (!r.Ok()) return std::nullopt;
        return p;
    }
    // Each set flag bit adds one field, read in this fixed order. Only version 3 has the second
    // flag byte.
    p.version = code == kTagPlaceObject3 ? 3 : 2;
    uint8_t flags = r.U8();
    uint8_t flags3 = p.version == 3 ? r.U8() : 0;
    p.move = flags & 0x01;
    p.depth = r.U16();
    if (flags3 & 0x08 || ((flags3 & 0x10) && (flags & 0x02))) p.className = r.String();
    if (flags & 0x02) p.characterId = r.U16();
    if (flags & 0x04) p.matrix = ReadMatrix(r);
    if (flags & 0x08) p.colorTransform = ReadColorTransform(r, true);
    if (flags & 0x10) p.ratio = r.U16();
    if (flags & 0x20) p.name = r.String();
    if (flags & 0x40) p.clipDepth = r.U16();
    if (flags3 & 0x01) p.filters = ReadFilterList(r);
    if (flags3 & 0x02) p.blendMode = ToBlendMode(r.U8());
    if (flags3 & 0x04) p.cacheAsBitmap = r.U8() != 0;
    if (flags3 & 0x20) p.visible = r.U8() != 0;
    if (flags3 & 0x40) p.backgroundColor = ReadRgba(r);
    if (!r.Ok()) return std::nullopt;
    // Damaged clip actions lose only the actions, not the placement.
    if (flags & 0x80) p.clipActions = ReadClipActions(r, swfVersion);
    return p;
}

std::optional<RemoveObject> ReadRemoveObject(std::span<const uint8_t> body, uint16_t code) {
    BitReader r(body);
    RemoveObject out;
    if (code == kTagRemoveObject) out.characterId = r.U16();
    out.depth = r.U16();
    if (!r.Ok()) return std::nullopt;
    return out;
}

std::optional<FrameLabel> ReadFrameLabel(std::span<const uint8_t> body) {
    BitReader r(body);
    FrameLabel label;
    label.name = r.String();
    if (!r.AtEnd()) label.anchor = r.U8() == 1;
    if (label.name.empty()) return std::nullopt;
    return label;
}

// DefineButton2's action offset counts from the offset field itself, so an offset of 30 read at
// position 1 puts the actions at byte 31. An offset of 0 means there are no condition actions, so
// actionStart points at the body's end.
std::optional<Button> ReadDefineButton(std::span<const uint8_t> body, uint16_t code) {
    BitReader r(body);
    Button button;
    bool second = code == kTagDefineButton2;
    size_t actionStart = 0;
    if (second) {
        button.trackAsMenu = (r.U8() & 1) != 0;
        size_t offsetField = r.Position();
        uint16_t actionOffset = r.U16();
        actionStart = actionOffset ? offsetField + actionOffset : body.size();
    }
    while (r.Ok()) {
        uint8_t head = r.U8();
        if (head == 0) break;
        ButtonRecord rec;
        rec.states = head & 0x0F;
        rec.characterId = r.U16();
        rec.depth = r.U16();
        rec.matrix = ReadMatrix(r);
        if (second) {
            rec.colorTransform = ReadColorTransform(r, true);
            if (head & 0x10) rec.filters = ReadFilterList(r);
            if (head & 0x20) rec.blendMode = ToBlendMode(r.U8());
        }
        if (r.Ok()) button.records.push_back(std::move(rec));
    }
    if (!r.Ok()) return std::nullopt;
    // DefineButton has no condition field, so every byte after the records forms one action that
    // runs on OverDownToOverUp.
    if (!second) {
        auto rest = r.Rest();
        if (!rest.empty()) button.actions.push_back({kCondOverDownToOverUp, {rest.begin(), rest.end()}});
        return button;
    }
    if (actionStart > body.size()) return button;
    BitReader a(body.subspan(actionStart));
    // Each size counts its own four-byte header and reaches the next action. A size of 0 marks the
    // last action, which takes the rest of the body, and sizes 1 to 3 end the list.
    while (a.Ok() && !a.AtEnd()) {
        uint16_t size = a.U16();
        ButtonAction action;
        action.conditions = a.U16();
        if (size != 0 && size < 4) break;
        auto bytes = size == 0 ? a.Rest() : a.Bytes(size - 4u);
        action.actions.assign(bytes.begin(), bytes.end());
        button.actions.push_back(std::move(action));
        if (size == 0) break;
    }
    return button;
}

// The loop stops once the reader fails, so a count larger than the data yields only the complete
// pairs.
std::vector<std::pair<uint16_t, std::string>> ReadExportAssets(std::span<const uint8_t> body) {
    BitReader r(body);
    std::vector<std::pair<uint16_t, std::string>> out;
    unsigned count = r.U16();
    for (unsigned i = 0; i < count && r.Ok(); ++i) {
        uint16_t id = r.U16();
        std::string name = r.String();
        if (r.Ok()) out.emplace_back(id, std::move(name));
    }
    return out;
}

}  // namespace velmora::swf
