// Root and sprite timelines driven through the player: play, stop, goto, labels, loops,
// progressive loading, the action queue, and instance persistence across gotos.
#include <gtest/gtest.h>

#include "engine/movie/movie_clip.h"
#include "engine/movie/player.h"
#include "tools/swfgen/movie_builder.h"
#include "tools/swfgen/samples.h"
#include "tools/swfgen/shape_builder.h"

namespace velmora::movie {
namespace {

Shape Square(Rgba color) {
    swfgen::ShapeBuilder b;
    b.SetStyles(0, b.AddFill(swfgen::SolidFill(color)), 0);
    b.Rect(0, 0, 200, 200);
    return b.Build();
}

Matrix At(double x, double y) { return {1, 0, 0, 1, x, y}; }

// Root: frame 1 places a square at depth 1 and a 3-frame sprite at depth 2; frames 2..5
// move the square; frame 3 is labelled "mid". Every frame carries one action byte string
// naming it: {0x96, frame} (not run by anything here, only reported).
std::vector<uint8_t> CountingMovie() {
    // The third argument is the frame rate; AdvanceFollowsTheFrameRate relies on it being 10
    // frames per second, so a frame lasts 100 of Advance's units.
    swfgen::MovieBuilder m(8, {0, 2000, 0, 2000}, 10);
    m.DefineShape(1, Square({255, 0, 0, 255}));
    swfgen::TagList sprite = m.NewSprite();
    // The sprite places character 1 at depth 1 in its first frame and moves it to x = 20 and x =
    // 30 in frames 2 and 3. Its action strings start with 0xA0, so the Recorder can tell them from
    // the root's, which start with 0x96.
    for (uint8_t f = 1; f <= 3; ++f) {
        if (f == 1) sprite.Place(1, 1);
        else sprite.Move(1, At(f * 10.0, 0));
        const uint8_t action[] = {0xA0, f};
        sprite.DoAction(action);
        sprite.ShowFrame();
    }
    m.DefineSprite(2, sprite);
    // Root frame f, from 2 on, moves the square to x = f * 100. Frame 2 gives tx 200 and frame 4
    // gives 400, the values the goto tests check.
    for (uint8_t f = 1; f <= 5; ++f) {
        if (f == 1) {
            m.Place(1, 1);
            m.Place(2, 2);
        } else {
            m.Move(1, At(f * 100.0, 0));
        }
        if (f == 3) m.Label("mid");
        const uint8_t action[] = {0x96, f};
        m.DoAction(action);
        m.ShowFrame();
    }
    return m.Build();
}

// Collects each two-byte action request handed to runActions, in the order the player runs them;
// requests of any other length are dropped.
struct Recorder {
    std::vector<std::pair<uint8_t, uint8_t>> actions;  // {kind byte, frame byte}
    PlayerCallbacks Callbacks() {
        PlayerCallbacks c;
        // The callback captures this, so the Recorder has to outlive any call the player makes
        // through it.
        c.runActions = [this](const ActionRequest& r) {
            if (r.bytes.size() == 2) actions.emplace_back(r.bytes[0], r.bytes[1]);
        };
        return c;
    }
};

TEST(Timeline, FirstFrameShowsOnLoadAndPlayAdvances) {
    Player player;
    Recorder rec;
    player.SetCallbacks(rec.Callbacks());
    // Loading alone enters frame 1 and runs its actions, so the recorder already holds them before
    // any RunFrame.
    player.Load(CountingMovie());
    EXPECT_EQ(player.CurrentFrame(), 1u);
    EXPECT_EQ(player.TotalFrames(), 5u);
    EXPECT_TRUE(player.IsPlaying());
    // Root actions run before the actions of the sprite it placed in the same frame.
    EXPECT_EQ(rec.actions, (std::vector<std::pair<uint8_t, uint8_t>>{{0x96, 1}, {0xA0, 1}}));
    rec.actions.clear();
    player.RunFrame();
    EXPECT_EQ(player.CurrentFrame(), 2u);
    // Afterwards existing children run their frames before the parent.
    EXPECT_EQ(rec.actions, (std::vector<std::pair<uint8_t, uint8_t>>{{0xA0, 2}, {0x96, 2}}));
}

TEST(Timeline, RootAndSpriteLoopOnTheirOwnLengths) {
    Player player;
    player.Load(CountingMovie());
    MovieClip* sprite = player.Root()->Children().at(2)->clip.get();
    ASSERT_TRUE(sprite);
    // The sprite at depth 2 keeps its own frame counter, so the two loops drift apart: after five
    // steps the root wraps to 1 while the sprite is on 3.
    std::vector<std::pair<uint32_t, uint32_t>> seen;
    for (int i = 0; i < 6; ++i) {
        seen.emplace_back(player.CurrentFrame(), sprite->CurrentFrame());
        player.RunFrame();
        sprite = player.Root()->Children().at(2)->clip.get();
    }
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 2}, {1, 3}}));
}

// A sprite loops only after reading its End tag: one whose tags just stop stays on
// its last frame for good. The frame count in its header plays no part.
TEST(Timeline, SpriteLoopsOnlyWhenItsTagsEndProperly) {
    // Each case writes the DefineSprite tag by hand, so the declared frame count and the End tag
    // are set apart from the three ShowFrame tags actually written.
    const struct {
        bool endTag;
        uint16_t declaredFrames;
        std::vector<uint32_t> frames;  // the sprite's frame over six root frames
    } cases[] = {
        {true, 3, {1, 2, 3, 1, 2, 3}},
        {true, 9, {1, 2, 3, 1, 2, 3}},
        {true, 1, {1, 2, 3, 1, 2, 3}},
        {false, 3, {1, 2, 3, 3, 3, 3}},
        {false, 9, {1, 2, 3, 3, 3, 3}},
    };
    for (const auto& c : cases) {
        swfgen::MovieBuilder m(8, {0, 2000, 0, 2000}, 10);
        swfgen::TagList sprite = m.NewSprite();
        for (int f = 0; f < 3; ++f) sprite.ShowFrame();
        // The tag body holds the sprite id 2 and then the declared frame count, each a
        // little-endian 16-bit value, followed by the sprite's own tags. Every count here fits in
        // the low byte.
        std::vector<uint8_t> body = {2, 0, static_cast<uint8_t>(c.declaredFrames), 0};
        const std::vector<uint8_t>& tags = sprite.Bytes();
        body.insert(body.end(), tags.begin(), tags.end());
        // Two zero bytes form an End tag, with code 0 and length 0.
        if (c.endTag) body.insert(body.end(), {0, 0});
        m.Tag(swf::kTagDefineSprite, body);
        // Places sprite 2 at depth 1, which is where the loop reads it.
        m.Place(2, 1);
        m.ShowFrame();
        Player player;
        player.Load(m.Build());
        std::vector<uint32_t> seen;
        for (int i = 0; i < 6; ++i) {
            seen.push_back(player.Root()->Children().at(1)->clip->CurrentFrame());
            player.RunFrame();
        }
        // The streamed values name the failing case.
        EXPECT_EQ(seen, c.frames) << c.endTag << " " << c.declaredFrames;
    }
}

TEST(Timeline, StopGotoAndRewind) {
    Player player;
    player.Load(CountingMovie());
    player.Stop();
    // Once stopped, RunFrame leaves the root on frame 1.
    player.RunFrame();
    EXPECT_EQ(player.CurrentFrame(), 1u);
    // GotoFrame does not restart playback, and it applies frame 4's move, so the square sits at 4
    // * 100.
    player.GotoFrame(4);
    EXPECT_EQ(player.CurrentFrame(), 4u);
    EXPECT_EQ(player.Root()->Children().at(1)->place.matrix.tx, 400);
    EXPECT_FALSE(player.IsPlaying());
    player.GotoFrame(999);  // past the end: stays on the last frame
    EXPECT_EQ(player.CurrentFrame(), 5u);
    // Label lookup ignores case, so "MID" finds the label "mid" on frame 3; an unknown label
    // returns false.
    EXPECT_TRUE(player.GotoLabel("MID"));
    EXPECT_EQ(player.CurrentFrame(), 3u);
    EXPECT_FALSE(player.GotoLabel("nowhere"));
    player.Play();
    // Rewind stops playback even right after Play and rebuilds frame 1, where the square was
    // placed with no offset.
    player.Rewind();
    EXPECT_EQ(player.CurrentFrame(), 1u);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(player.Root()->Children().at(1)->place.matrix.tx, 0);
}

TEST(Timeline, GoingBackKeepsInstancesPlacedEarlier) {
    Player player;
    player.Load(CountingMovie());
    // Serials identify instances. Equal serials after going to frame 5 and back to 2 mean the
    // objects were kept, not recreated, while the square still takes frame 2's position, 2 * 100.
    const uint64_t square = player.Root()->Children().at(1)->serial;
    const uint64_t sprite = player.Root()->Children().at(2)->serial;
    player.GotoFrame(5);
    player.GotoFrame(2);
    EXPECT_EQ(player.Root()->Children().at(1)->serial, square);
    EXPECT_EQ(player.Root()->Children().at(2)->serial, sprite);
    EXPECT_EQ(player.Root()->Children().at(1)->place.matrix.tx, 200);
}

TEST(Timeline, GoingBackKeepsTheTransformAScriptGave) {
    Player player;
    player.Load(CountingMovie());
    DisplayObject& square = *player.Root()->Children().at(1);
    square.place.matrix.tx = 777;
    square.place.colorTransform.aMul = 0.5f;
    // With this flag set, a backward goto leaves the square's matrix and colour transform alone,
    // and the same object stays at depth 1.
    square.transformedByScript = true;
    player.GotoFrame(5);
    player.GotoFrame(2);
    ASSERT_EQ(player.Root()->Children().at(1).get(), &square);
    EXPECT_EQ(square.place.matrix.tx, 777);
    EXPECT_EQ(square.place.colorTransform.aMul, 0.5f);
}

TEST(Timeline, AMoveNamingAnotherCharacterSwapsOnlyAGraphicOfItsKind) {
    // Shapes 1 and 2, sprites 3 and 4. Frame 1 places `from` named "first"; frame 2 moves
    // depth 1 naming `to`, another name and a new position; frame 3 changes nothing.
    const struct {
        const char* name;
        uint16_t from, to;
        bool swapped;
    } cases[] = {
        {"shape to shape", 1, 2, true},
        {"sprite to sprite", 3, 4, false},
        {"shape to sprite", 1, 3, false},
        {"sprite to shape", 3, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        swfgen::MovieBuilder m(8, {0, 2000, 0, 2000}, 10);
        m.DefineShape(1, Square({255, 0, 0, 255}));
        m.DefineShape(2, Square({0, 0, 255, 255}));
        // Sprites 3 and 4 each hold a single empty frame.
        for (uint16_t id : {3, 4}) {
            swfgen::TagList sprite = m.NewSprite();
            sprite.ShowFrame();
            m.DefineSprite(id, sprite);
        }
        swf::PlaceObject place = swfgen::Placement(c.from, 1);
        place.name = "first";
        m.Place(place);
        m.ShowFrame();
        swf::PlaceObject move = swfgen::Placement(c.to, 1, At(50, 0));
        move.move = true;
        move.name = "second";
        m.Place(move);
        m.ShowFrame();
        m.ShowFrame();
        Player player;
        player.Load(m.Build());
        // Taken in frame 1, before the move, to tell a replaced object from a kept one.
        const uint64_t original = player.Root()->Children().at(1)->serial;
        player.RunFrame();
        // The second pass re-enters frame 2 from frame 3 through GotoFrame, so rebuilding the
        // frame must give the same result as playing into it. Only a shape-to-shape move replaces
        // the object with a new serial and character.
        for (const char* step : {"stepping forward", "going back to it"}) {
            SCOPED_TRACE(step);
            const DisplayObject& now = *player.Root()->Children().at(1);
            EXPECT_EQ(now.characterId, c.swapped ? c.to : c.from);
            EXPECT_EQ(now.serial == original, !c.swapped);
            EXPECT_EQ(now.place.name, "first");  // a move never renames
            EXPECT_EQ(now.place.matrix.tx, 50);
            player.RunFrame();
            player.GotoFrame(2);
        }
    }
}

TEST(Timeline, RemovedObjectsAreGoneAndComeBackOnLoop) {
    Player player;
    // Built uncompressed from the swfgen samples. Three frames bring the root to frame 4 with
    // nothing on its display list, and looping to frame 1 places its one object again.
    player.Load(swfgen::FindSample("timeline")->build(swf::Compression::None));
    for (int i = 0; i < 3; ++i) player.RunFrame();
    EXPECT_EQ(player.CurrentFrame(), 4u);
    EXPECT_TRUE(player.Root()->Children().empty());
    player.RunFrame();
    EXPECT_EQ(player.CurrentFrame(), 1u);
    EXPECT_EQ(player.Root()->Children().size(), 1u);
}

TEST(Timeline, ProgressiveMovieWaitsForFramesAndDoesNotLoopEarly) {
    auto movie = CountingMovie();
    Player player;
    player.BeginLoad();
    // half counts the bytes fed so far. Feeding stops as soon as a second frame has arrived, which
    // leaves the rest of the movie unsent.
    size_t half = 0;
    while (half < movie.size() && player.FramesLoaded() < 2) player.AppendBytes(std::span(&movie[half++], 1));
    // The header is enough to report all 5 frames, though fewer have loaded.
    ASSERT_TRUE(player.HasMovie());
    EXPECT_EQ(player.TotalFrames(), 5u);
    const uint32_t loaded = player.FramesLoaded();
    ASSERT_GE(loaded, 1u);
    ASSERT_LT(loaded, 5u);
    // Neither playing nor GotoFrame(5) goes past the last loaded frame, and playback does not loop
    // back to 1.
    for (int i = 0; i < 10; ++i) player.RunFrame();
    EXPECT_EQ(player.CurrentFrame(), loaded);  // waits on the last frame that arrived
    player.GotoFrame(5);
    EXPECT_EQ(player.CurrentFrame(), loaded);
    // Feeds the remaining bytes from index half on; after FinishLoad the next RunFrame moves one
    // frame past where playback waited.
    player.AppendBytes(std::span(movie.data() + half, movie.size() - half));
    player.FinishLoad();
    EXPECT_EQ(player.PercentLoaded(), 100);
    player.RunFrame();
    EXPECT_EQ(player.CurrentFrame(), loaded + 1);
}

TEST(Timeline, AdvanceFollowsTheFrameRate) {
    Player player;
    player.Load(CountingMovie());  // 10 frames per second
    // At 100 per frame, 99 runs no frame and the next 1 completes the first 100. The 250 that
    // follow run two frames, to frame 4, with 50 left over.
    player.Advance(99);
    EXPECT_EQ(player.CurrentFrame(), 1u);
    player.Advance(1);
    EXPECT_EQ(player.CurrentFrame(), 2u);
    player.Advance(250);
    EXPECT_EQ(player.CurrentFrame(), 4u);
    player.Advance(60000);  // a long stall runs a few frames, not a minute's worth
    // Only a lower bound is checked, so the exact number of frames a stall runs is not fixed by
    // this test.
    EXPECT_GE(player.CurrentFrame(), 1u);
}

// Sprite 1 places `copies` instances of itself.
std::vector<uint8_t> SelfPlacingSprite(uint16_t copies) {
    // Sprite 1 places character 1, itself, at depths 1 through copies, each 10 further right, so
    // each instance places further instances of itself.
    swfgen::MovieBuilder m(8, {0, 2000, 0, 2000}, 10);
    swfgen::TagList sprite = m.NewSprite();
    for (uint16_t i = 1; i <= copies; ++i) sprite.Place(1, i, At(10.0 * i, 10));
    sprite.ShowFrame();
    m.DefineSprite(1, sprite);
    m.Place(1, 1);
    m.ShowFrame();
    return m.Build();
}

TEST(Timeline, SpriteThatPlacesItselfStopsAtTheNestingLimit) {
    Player player;
    player.Load(SelfPlacingSprite(1));
    int depth = 0;
    // Follows the first child of each nested clip down the chain and counts the levels until a
    // clip has no children.
    for (DisplayObject* o = player.Root()->Children().at(1).get(); o && o->clip && !o->clip->Children().empty();
         o = o->clip->Children().begin()->second.get())
        ++depth;
    EXPECT_EQ(depth, kMaxInstanceNesting);
    // Nothing is asserted after this: running a frame and rendering the whole nested chain only
    // have to complete.
    player.RunFrame();
    raster::Surface surface(50, 50);
    player.Render(surface);
}

TEST(Timeline, ScriptInstancesSurviveLoopsAndGotos) {
    Player player;
    Recorder rec;
    player.SetCallbacks(rec.Callbacks());
    player.Load(CountingMovie());
    MovieClip& root = *player.Root();
    // The script attachments use depths 16384 + 5 and + 6, apart from the timeline's depths 1 and
    // 2.
    DisplayObject* attached = root.AttachCharacter(2, 16384 + 5, "copy");
    ASSERT_TRUE(attached);
    EXPECT_EQ(attached->clip->CurrentFrame(), 1u);  // entered its first frame at once
    DisplayObject* empty = root.AttachEmptyClip(16384 + 6, "holder");
    ASSERT_TRUE(empty && empty->clip);
    EXPECT_EQ(empty->clip->TotalFrames(), 1u);
    // Character 77 was never defined, so AttachCharacter returns null.
    EXPECT_FALSE(root.AttachCharacter(77, 16384 + 7, "missing"));
    const uint64_t serial = attached->serial;
    // Seven frames take the 5-frame root past its loop to frame 3. The goto back to 2 must still
    // leave the attached clip at its depth, with its serial and name.
    for (int i = 0; i < 7; ++i) player.RunFrame();  // past the root's loop
    player.GotoFrame(2);
    ASSERT_TRUE(root.Children().count(16384 + 5));
    EXPECT_EQ(root.Children().at(16384 + 5)->serial, serial);
    EXPECT_EQ(root.Children().at(16384 + 5)->place.name, "copy");
    const uint64_t emptySerial = empty->serial;
    // The second call finds nothing at that depth and returns false, and the removed clip's serial
    // no longer resolves through FindInstance.
    EXPECT_TRUE(root.RemoveAt(16384 + 6));
    EXPECT_FALSE(root.RemoveAt(16384 + 6));
    EXPECT_FALSE(player.FindInstance(emptySerial));
    EXPECT_TRUE(player.FindInstance(serial));
}

TEST(Timeline, DuplicateAndSwapDepths) {
    Player player;
    player.Load(CountingMovie());
    MovieClip& root = *player.Root();
    DisplayObject& square = *root.Children().at(1);
    square.place.matrix.tx = 123;
    // The duplicate takes the character and the current placement, including the script-set tx of
    // 123, under the new name.
    DisplayObject* copy = root.Duplicate(square, 16384 + 1, "twin");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->characterId, 1);
    EXPECT_EQ(copy->place.matrix.tx, 123);
    EXPECT_EQ(copy->place.name, "twin");
    const uint64_t copySerial = copy->serial, squareSerial = square.serial;
    // SwapDepths exchanges the objects at the two depths and rewrites each one's depth field.
    // Swapping with an empty depth moves the object there and leaves the old depth empty.
    root.SwapDepths(16384 + 1, 1);
    EXPECT_EQ(root.Children().at(1)->serial, copySerial);
    EXPECT_EQ(root.Children().at(16384 + 1)->serial, squareSerial);
    EXPECT_EQ(root.Children().at(1)->depth, 1);
    root.SwapDepths(1, 20000);  // to a free depth
    EXPECT_FALSE(root.Children().count(1));
    EXPECT_EQ(root.Children().at(20000)->serial, copySerial);
}

TEST(Timeline, UnnamedSpritesAreNumberedAndShapesTakeNoNumber) {
    Player player;
    player.Load(CountingMovie());
    MovieClip& root = *player.Root();
    DisplayObject& sprite = *root.Children().at(2);
    // Only sprite instances get an automatic name: the root's shape and the shape inside the
    // sprite keep an empty name.
    EXPECT_EQ(root.Children().at(1)->place.name, "");
    EXPECT_EQ(sprite.place.name, "instance1");
    EXPECT_EQ(sprite.clip->Children().at(1)->place.name, "");
    player.GotoFrame(4);
    player.Rewind();  // rebuilt from frame 1: the same sprite keeps its name
    EXPECT_EQ(root.Children().at(2)->place.name, "instance1");
    // Loading again restarts the counter, so the first sprite of the new movie is instance1 rather
    // than instance2.
    player.Load(CountingMovie());
    EXPECT_EQ(player.Root()->Children().at(2)->place.name, "instance1");  // counted per movie
}

TEST(Timeline, SpriteThatPlacesItselfTwiceStopsAtTheInstanceBudget) {
    Player player;
    // Each level places two copies, so the instance count doubles per level until the budget stops
    // it.
    player.Load(SelfPlacingSprite(2));
    size_t count = 0;
    ForEachInstance(player.Root()->Children(), [&](DisplayObject&) { ++count; });
    EXPECT_GT(count, 1000u);
    EXPECT_LE(count, kMaxInstances + 1);
}

TEST(Timeline, PlayersAreIndependent) {
    auto movie = CountingMovie();
    // Both players load the same byte vector, and advancing one leaves the other on frame 1.
    Player a, b;
    a.Load(movie);
    b.Load(movie);
    a.RunFrame();
    a.RunFrame();
    EXPECT_EQ(a.CurrentFrame(), 3u);
    EXPECT_EQ(b.CurrentFrame(), 1u);
}

}  // namespace
}  // namespace velmora::movie
