/*
 * Keeps a bitmap's pixels as 32-bit ARGB with the colour channels premultiplied by alpha. Writes
 * convert through StorePixel, and GetPixel32 converts back with LoadPixel for a transparent
 * bitmap, so callers see straight colour. Operations between two bitmaps first trim the rectangle
 * and destination offset with ClipCopy against both bounds, and those that may read and write one
 * bitmap read through a snapshot or scratch buffer. The transparent flag decides whether alpha is
 * kept: an opaque bitmap gets alpha 255 after Draw and plain copies, and it ignores alpha in
 * CopyChannel and Noise. Each writing method ends with Touched, which bumps m_version.
 */
#include "engine/raster/bitmap_buffer.h"

#include <algorithm>
#include <vector>

#include "engine/raster/blend.h"

namespace velmora::raster {

namespace {

// Source over destination with exact /255 arithmetic: bitmap copies are read back
// pixel by pixel, so the renderer's faster approximation would show.
uint32_t MergeOver(uint32_t src, uint32_t dst) {
    // src is premultiplied, so each channel is src + dst * (255 - srcAlpha) / 255, capped at 255.
    // For example, src with alpha 128 and red 128 over opaque blue 255 gives keep 127, alpha 128 +
    // 127 = 255, red 128 and blue 127.
    const uint32_t keep = 255 - (src >> 24);
    uint32_t out = 0;
    for (int shift : {24, 16, 8, 0})
        out |= std::min<uint32_t>(255, ((src >> shift) & 255) + MulDiv255((dst >> shift) & 255, keep)) << shift;
    return out;
}

}  // namespace

// Premultiplies the colour channels by alpha, rounding to nearest. With alpha 128, a channel of
// 255 becomes (32640 + 127) / 255 = 128. Alpha 0 zeroes every channel, so a fully transparent
// pixel loses its colour.
uint32_t StorePixel(uint32_t argb) {
    const uint32_t a = argb >> 24;
    if (a == 255) return argb;
    auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
    return a << 24 | mul((argb >> 16) & 255) << 16 | mul((argb >> 8) & 255) << 8 | mul(argb & 255);
}

// Undoes StorePixel, and a fully transparent pixel reads as 0. With alpha 128 the reciprocal is
// 510, so a stored 128 gives (65280 + 127) >> 8 = 255, the value stored from 255 above. The cap
// covers stored channels larger than their alpha.
uint32_t LoadPixel(uint32_t stored) {
    const uint32_t a = stored >> 24;
    if (a == 255) return stored;
    if (a == 0) return 0;
    // Through an 8.8 fixed-point reciprocal, whose truncation the player's values show.
    const uint32_t reciprocal = 65280 / a;
    auto div = [reciprocal](uint32_t v) { return std::min<uint32_t>(255, (v * reciprocal + 127) >> 8); };
    return a << 24 | div((stored >> 16) & 255) << 16 | div((stored >> 8) & 255) << 8 | div(stored & 255);
}

BitmapBuffer::BitmapBuffer(int width, int height, bool transparent, uint32_t fill) : m_transparent(transparent) {
    // Negative sizes give an empty bitmap, and every pixel starts as the stored form of fill.
    m_bitmap.width = std::max(width, 0);
    m_bitmap.height = std::max(height, 0);
    m_bitmap.pixels.assign(static_cast<size_t>(m_bitmap.width) * m_bitmap.height, StorePixel(Fix(fill)));
}

BitmapBuffer::BitmapBuffer(const Bitmap& pixels, bool transparent) : m_bitmap(pixels), m_transparent(transparent) {}

void BitmapBuffer::Touched() { ++m_version; }

// Runs paint on a Surface loaded with the stored, premultiplied pixels and copies the result back.
// An opaque bitmap then gets alpha 255 on every pixel, whatever paint left there.
void BitmapBuffer::Draw(const std::function<void(Surface&)>& paint) {
    Surface surface(Width(), Height());
    std::copy(m_bitmap.pixels.begin(), m_bitmap.pixels.end(), surface.Data());
    paint(surface);
    std::copy(surface.Data(), surface.Data() + m_bitmap.pixels.size(), m_bitmap.pixels.begin());
    if (!m_transparent)
        for (uint32_t& p : m_bitmap.pixels) p |= 0xFF000000u;
    Touched();
}

void BitmapBuffer::DrawBitmap(const BitmapBuffer& src, const Matrix& toPixels, const ColorTransform& cx, bool smooth) {
    // Through a copy: a bitmap may be drawn onto itself.
    const Bitmap picture = src.m_bitmap;
    Draw([&](Surface& surface) {
        Renderer renderer(surface, Quality::High, nullptr);
        renderer.DrawBitmap(picture, toPixels, cx, smooth);
    });
}

// An opaque bitmap hands out what it stores: only threshold can leave a translucent
// (premultiplied) pixel in one, and the player reads that back unconverted.
uint32_t BitmapBuffer::GetPixel32(int x, int y) const {
    // Reads outside the bitmap return 0.
    if (!Contains(x, y)) return 0;
    return m_transparent ? LoadPixel(At(x, y)) : At(x, y);
}

void BitmapBuffer::SetPixel32(int x, int y, uint32_t argb) {
    // Writes outside the bitmap are ignored and do not bump the version.
    if (!Contains(x, y)) return;
    At(x, y) = StorePixel(Fix(argb));
    Touched();
}

void BitmapBuffer::SetPixel(int x, int y, uint32_t rgb) {
    if (!Contains(x, y)) return;
    // Keeps the pixel's alpha and replaces only its colour. On a pixel with alpha 0, the new
    // colour is premultiplied to 0, so nothing changes.
    SetPixel32(x, y, (GetPixel32(x, y) & 0xFF000000u) | (rgb & 0xFFFFFF));
}

void BitmapBuffer::FillRect(const PixelRect& rect, uint32_t argb) {
    const uint32_t stored = StorePixel(Fix(argb));
    // The rectangle is clamped to the bitmap. One lying wholly outside writes nothing but still
    // bumps the version.
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, Height()); ++y)
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, Width()); ++x) At(x, y) = stored;
    Touched();
}

void BitmapBuffer::FloodFill(int x, int y, uint32_t argb) {
    // Fills the 4-connected region whose stored value equals the start pixel's, using an explicit
    // stack. Neighbours are pushed unchecked and filtered when popped.
    if (!Contains(x, y)) return;
    const uint32_t from = At(x, y), to = StorePixel(Fix(argb));
    // Without this return, filled pixels would still equal from and would be pushed again forever.
    if (from == to) return;
    std::vector<std::pair<int, int>> work{{x, y}};
    while (!work.empty()) {
        auto [px, py] = work.back();
        work.pop_back();
        if (!Contains(px, py) || At(px, py) != from) continue;
        At(px, py) = to;
        work.insert(work.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    Touched();
}

// Shrinks rect to the part that lies in the source and lands in the destination, moving dx and dy
// by what was cut off the left or top. For example, with both bounds 0..10 wide, rect -3..5 and dx
// 2: dx becomes 5 and left becomes 0, then right is capped to 0 + 10 - 5 = 5, so columns 0..4 go
// to 5..9. Returns false when nothing is left.
bool ClipCopy(const PixelRect& srcBounds, const PixelRect& dstBounds, PixelRect& rect, int& dx, int& dy) {
    // Clip the source rectangle to the source, moving the destination along.
    if (rect.left < srcBounds.left) dx += srcBounds.left - rect.left, rect.left = srcBounds.left;
    if (rect.top < srcBounds.top) dy += srcBounds.top - rect.top, rect.top = srcBounds.top;
    rect.right = std::min(rect.right, srcBounds.right);
    rect.bottom = std::min(rect.bottom, srcBounds.bottom);
    // Then the destination to the target.
    if (dx < dstBounds.left) rect.left += dstBounds.left - dx, dx = dstBounds.left;
    if (dy < dstBounds.top) rect.top += dstBounds.top - dy, dy = dstBounds.top;
    rect.right = std::min(rect.right, rect.left + dstBounds.right - dx);
    rect.bottom = std::min(rect.bottom, rect.top + dstBounds.bottom - dy);
    return rect.right > rect.left && rect.bottom > rect.top;
}

void BitmapBuffer::CopyPixels(const BitmapBuffer& src, PixelRect rect, int dx, int dy,
                              const BitmapBuffer* alphaSource, int ax, int ay, bool mergeAlpha) {
    // The original corner is kept so the alpha source's offset moves by the same amount clipping
    // moved the source.
    const int startX = rect.left, startY = rect.top;
    if (!ClipCopy(src.Bounds(), Bounds(), rect, dx, dy)) return;
    ax += rect.left - startX;
    ay += rect.top - startY;
    // Copy through a scratch row so a bitmap copied onto itself reads the old pixels.
    std::vector<uint32_t> row(static_cast<size_t>(rect.right - rect.left));
    // A copy onto the same bitmap that moves rows down runs bottom to top. Copying rows 0..3 to
    // 1..4 top down would read row 1 after row 0 had overwritten it.
    const int dyStart = dy, yStep = &src == this && dy > rect.top ? -1 : 1;
    const int height = rect.bottom - rect.top;
    for (int k = 0; k < height; ++k) {
        const int i = yStep > 0 ? k : height - 1 - k;
        const int sy = rect.top + i, ty = dyStart + i;
        for (int x = rect.left; x < rect.right; ++x) row[x - rect.left] = src.At(x, sy);
        for (int x = 0; x < rect.right - rect.left; ++x) {
            uint32_t c = row[x];
            // An opaque source supplies alpha 255 whatever its stored alpha byte holds.
            if (!src.Transparent()) c |= 0xFF000000u;
            if (alphaSource) {
                const int px = ax + x, py = ay + i;
                // Alpha-source pixels outside that bitmap count as alpha 0.
                const uint32_t a = alphaSource->Contains(px, py) ? alphaSource->At(px, py) >> 24 : 0;
                c = ScalePixel(c, Factor(a));
            }
            uint32_t& d = At(dx + x, ty);
            // Merging blends over the destination, and into an opaque bitmap the result is made
            // opaque. Without merging, an opaque destination takes the colour unpremultiplied at
            // full alpha, which StorePixel returns unchanged.
            if (mergeAlpha && m_transparent) d = MergeOver(c, d);
            else if (mergeAlpha) d = MergeOver(c, d) | 0xFF000000u;
            else d = m_transparent ? c : StorePixel(LoadPixel(c) | 0xFF000000u);
        }
    }
    Touched();
}

namespace {

int ChannelShift(uint32_t channel) {
    switch (channel) {
    case kRedChannel: return 16;
    case kGreenChannel: return 8;
    case kBlueChannel: return 0;
    case kAlphaChannel: return 24;
    default: return -1;
    }
}

}  // namespace

void BitmapBuffer::CopyChannel(const BitmapBuffer& src, PixelRect rect, int dx, int dy, uint32_t srcChannel,
                               uint32_t dstChannel) {
    const int from = ChannelShift(srcChannel), to = ChannelShift(dstChannel);
    // An unknown source channel copies zeros.
    if (to < 0 || (to == 24 && !m_transparent)) return;
    if (!ClipCopy(src.Bounds(), Bounds(), rect, dx, dy)) return;
    // All source values are read before any write, so a copy between channels of the same bitmap
    // uses the old values.
    std::vector<uint32_t> values;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            values.push_back(from < 0 ? 0 : (src.GetPixel32(x, y) >> from) & 255);
    size_t k = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const int tx = dx + x - rect.left, ty = dy + y - rect.top;
            // The target pixel is unpremultiplied, its one channel is replaced, and the pixel is
            // stored again. ClipCopy keeps tx and ty inside the bitmap.
            const uint32_t c = GetPixel32(tx, ty);
            At(tx, ty) = StorePixel(Fix((c & ~(255u << to)) | values[k++] << to));
        }
    }
    Touched();
}

namespace {
// Feedback masks of maximal-length Galois shift registers by width in bits: from any
// non-zero value one runs through every other non-zero value of its width before it
// repeats, so a dissolve reaches each pixel once per cycle in a scattered order.
constexpr uint32_t kDissolveTaps[] = {0,       0x1,     0x3,      0x6,      0xC,      0x14,     0x30,
                                      0x60,    0xB8,    0x110,    0x240,    0x500,    0x829,    0x100D,
                                      0x2015,  0x6000,  0xD008,   0x12000,  0x20400,  0x40023,  0x90000,
                                      0x140000, 0x300000, 0x420000, 0xE10000};
}  // namespace

// Pixels are numbered y * width + x inside the clipped rectangle. When the source is this bitmap,
// fill is written instead of a copied pixel. The last register state is returned, to seed the next
// call.
int32_t BitmapBuffer::PixelDissolve(const BitmapBuffer& src, PixelRect rect, int dx, int dy, int32_t seed,
                                    int count, uint32_t fill) {
    if (!ClipCopy(src.Bounds(), Bounds(), rect, dx, dy)) return 0;
    const auto width = static_cast<uint32_t>(rect.right - rect.left);
    const uint32_t area = width * static_cast<uint32_t>(rect.bottom - rect.top);
    auto put = [&](uint32_t index) {
        const int x = static_cast<int>(index % width), y = static_cast<int>(index / width);
        const uint32_t argb = &src == this ? fill : src.GetPixel32(rect.left + x, rect.top + y);
        At(dx + x, dy + y) = StorePixel(Fix(argb));
    };
    put(0);
    // Index 0 is written above; the register's values are the other indices.
    size_t bits = 1;
    while (bits + 1 < std::size(kDissolveTaps) && (uint64_t{1} << bits) < area) ++bits;
    const uint32_t taps = kDissolveTaps[bits];
    uint32_t state = static_cast<uint32_t>(seed) & ((uint32_t{1} << bits) - 1);
    // A rectangle of one pixel writes only index 0.
    count = area > 1 ? std::clamp(count, 0, static_cast<int>(area)) : 0;
    for (int i = 0; i < count; ++i) {
        // State 0 would stay 0, so it is mapped to 1. Values at or above area are skipped until
        // one falls inside the rectangle.
        do state = state == 0 ? 1 : (state >> 1) ^ (state & 1 ? taps : 0);
        while (state >= area);
        put(state);
    }
    Touched();
    return static_cast<int32_t>(state);
}

int BitmapBuffer::Threshold(const BitmapBuffer& src, PixelRect rect, int dx, int dy, Compare op, uint32_t threshold,
                            uint32_t color, uint32_t mask, bool copySource) {
    if (!ClipCopy(src.Bounds(), Bounds(), rect, dx, dy)) return 0;
    // Pixels and threshold are both masked before comparing. With Less, mask 0xFF000000 and
    // threshold 0x80000000, pixels whose stored alpha is below 128 hit.
    const uint32_t target = threshold & mask;
    // The player compares the stored (premultiplied) pixels.
    std::vector<uint32_t> values;
    // All source pixels are read first, so thresholding a bitmap into itself compares the old
    // values.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) values.push_back(src.At(x, y));
    int count = 0;
    size_t k = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const uint32_t c = values[k++], v = c & mask;
            bool hit = false;
            switch (op) {
            case Compare::Less: hit = v < target; break;
            case Compare::LessEqual: hit = v <= target; break;
            case Compare::Greater: hit = v > target; break;
            case Compare::GreaterEqual: hit = v >= target; break;
            case Compare::Equal: hit = v == target; break;
            case Compare::NotEqual: hit = v != target; break;
            }
            const int tx = dx + x - rect.left, ty = dy + y - rect.top;
            if (hit) {
                At(tx, ty) = StorePixel(color);  // the alpha kept, opaque bitmap or not
                ++count;
            } else if (copySource) {
                At(tx, ty) = c;  // as stored, even a translucent pixel into an opaque bitmap
            }
        }
    }
    Touched();
    // Returns the number of pixels that matched.
    return count;
}

void BitmapBuffer::Noise(int32_t seed, uint32_t low, uint32_t high, uint32_t channels, bool grayScale) {
    // Park and Miller's minimal standard generator, seeded as the player seeds it.
    int64_t state = seed > 0 ? seed : 1 - static_cast<int64_t>(seed);
    state %= 2147483647;
    if (state == 0) state = 1;
    // When high is below low the range is 1, and every draw is low.
    const uint32_t range = high >= low ? high - low + 1 : 1;
    auto next = [&] {
        state = state * 16807 % 2147483647;
        return low + static_cast<uint32_t>(state % range);
    };
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            uint32_t r = 0, g = 0, b = 0, a = 255;
            if (grayScale) {
                // Grayscale draws one value for all three colour channels. Otherwise only the
                // chosen channels draw, in red, green, blue order, and the rest stay 0 with alpha
                // 255.
                r = g = b = next() & 255;
            } else {
                if (channels & kRedChannel) r = next() & 255;
                if (channels & kGreenChannel) g = next() & 255;
                if (channels & kBlueChannel) b = next() & 255;
            }
            // An opaque bitmap draws no random alpha: the sequence goes on to the next pixel.
            if ((channels & kAlphaChannel) && m_transparent) a = next() & 255;
            At(x, y) = StorePixel(Fix(a << 24 | r << 16 | g << 8 | b));
        }
    }
    Touched();
}

void BitmapBuffer::Transform(const PixelRect& rect, const ColorTransform& cx) {
    for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, Height()); ++y) {
        for (int x = std::max(rect.left, 0); x < std::min(rect.right, Width()); ++x) {
            // Works on the unpremultiplied colour: each channel becomes v * mul + add, cut to
            // 0..255 and truncated, so 200 * 0.5 + 10 = 110. The result is stored again.
            const uint32_t c = LoadPixel(At(x, y));
            auto apply = [](uint32_t v, float mul, float add) {
                const float r = static_cast<float>(v) * mul + add;
                return r >= 255 ? 255u : r > 0 ? static_cast<uint32_t>(r) : 0u;
            };
            const uint32_t out = apply(c >> 24, cx.aMul, cx.aAdd) << 24 | apply((c >> 16) & 255, cx.rMul, cx.rAdd) << 16 |
                                 apply((c >> 8) & 255, cx.gMul, cx.gAdd) << 8 | apply(c & 255, cx.bMul, cx.bAdd);
            At(x, y) = StorePixel(Fix(out));
        }
    }
    Touched();
}

void BitmapBuffer::Scroll(int dx, int dy) {
    // Shifts the whole content by (dx, dy), reading from a snapshot of the old pixels, and the
    // uncovered strip keeps its previous pixels. With width 10 and dx 3, ClipCopy leaves columns
    // 0..6, which go to 3..9, while columns 0..2 stay as they were.
    PixelRect rect = Bounds();
    int tx = dx, ty = dy;
    if (!ClipCopy(Bounds(), Bounds(), rect, tx, ty)) return;
    const std::vector<uint32_t> old = m_bitmap.pixels;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            At(tx + x - rect.left, ty + y - rect.top) = old[static_cast<size_t>(y) * Width() + x];
    Touched();
}

PixelRect BitmapBuffer::ColorBounds(uint32_t mask, uint32_t color, bool findColor) const {
    // Starts as an inverted box, left at the width and right at 0, so the first match sets it;
    // with no match an empty PixelRect is returned. findColor false gathers the pixels that do not
    // match, compared through GetPixel32.
    PixelRect r{Width(), Height(), 0, 0};
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            if (((GetPixel32(x, y) & mask) == (color & mask)) != findColor) continue;
            r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
        }
    }
    return r.right > r.left ? r : PixelRect{};
}

}  // namespace velmora::raster
