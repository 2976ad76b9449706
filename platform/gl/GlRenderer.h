#pragma once
// The GL ES 2.0 renderer: draws the engine's batch of one frame into the frame target in as few
// draw calls as texture and blend changes allow, with 16-bit indices (a batch over 65,535
// vertices is drawn in several parts), then the fade overlay. Needs a current GL ES 2.0 context
// that outlives it.
//
// With tracking on, the frame target keeps the last frame and only the rectangles where the new
// frame differs are drawn again (FrameTracker): each is cleared and every item that can change
// a pixel in it is drawn, in order, clipped to it by the scissor box; an item whose picture
// shows only in small parts of its quad is clipped to those parts too. The pixels are the same,
// byte for byte, as a full redraw's: the triangles and their order are the same, and the
// scissor box only keeps pixels from being written. A frame equal to the last draws nothing.
// While frames keep beginning with the same pieces (a set that stays under swaying trees), those
// are drawn once into a cache, tile by tile where damage reaches, and copied from it, pixel for
// pixel, instead of drawn again.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Render.h"
#include "platform/gl/FrameDamage.h"
#include "platform/gl/FrameTracker.h"
#include "platform/gl/GlFrameTarget.h"
#include "platform/gl/GlName.h"
#include "platform/gl/GlProgram.h"
#include "platform/gl/GlTextureCache.h"

namespace platform {

class GlRenderer : public engine::Renderer {
  public:
    // `frameW` x `frameH` is the frame in pixels; the design area (designW x designH, origin
    // bottom-left, y up) is stretched over all of it (exact fit).
    static std::unique_ptr<GlRenderer> create(int frameW, int frameH, std::string& error,
                                              float designW = 1024, float designH = 768);

    void drawFrame(const engine::RenderQueue& queue, float fade) override;
    // The alpha of the black quad a fade of `fade` (0 none, 1 black) is drawn as.
    static uint8_t fadeAlpha(float fade) {
        return fade > 0 ? static_cast<uint8_t>(std::min(fade, 1.0f) * 255.0f + 0.5f) : 0;
    }
    // Shows the last frame on the default framebuffer of `drawableW` x `drawableH` pixels.
    void present(int drawableW, int drawableH);
    // Shows only the parts of the last frame inside `rects` (pixels of the target drawn into:
    // the frame's, or the window's while frames go into it) over the default framebuffer,
    // which must hold the frame these differ from; `drawn` gets the rectangles of the drawable
    // that were drawn.
    void present(int drawableW, int drawableH, const std::vector<PixelRect>& rects,
                 std::vector<PixelRect>* drawn = nullptr);

    // Where the window keeps its back buffer from frame to frame (nothing swaps it) and the
    // back buffer is no larger than the frame, 8 bits a channel and one sample a pixel, tracked
    // frames are drawn straight into it at its size (the design area stretched over it, as over
    // the frame), which saves copying each from the frame target; else into the frame target.
    // Told before each frame with the drawable's size; returns whether frames go into the
    // window (after a change of the window's size, from the next frame on: the caller swaps as
    // they start, which gives the back buffer the new size). A change of target draws the next
    // frame whole. The driver keeps a window's rows the other way up and rounds a few edge
    // pixels of a frame otherwise (a few hundred of them, at the edges of pictures and
    // letters): screenshots are drawn into the frame target.
    bool drawIntoWindow(bool backBufferKept, int drawableW, int drawableH);
    bool drawsIntoWindow() const { return target_->isWindow(); }
    // Frames go to the frame target again (the window's pixels stay as they are).
    void leaveWindow();

    // Tracking (off at first): draw only what changed since the last frame.
    void setTracking(bool on);
    bool tracking() const { return tracking_; }
    // The next frame is drawn whole (the frame target's pixels may be lost).
    void forgetLastFrame() { tracker_.forget(); }
    // Counting the pixels each frame fills (off at first; costs a little time).
    void setCountFill(bool on) { countFill_ = on; }
    struct FrameStats {
        bool changed = false;  // the frame target holds new pixels
        double filled = 0;     // pixels written: clears, triangles within their scissor boxes
                               // and the fade (when counted)
        int drawCalls = 0;     // draws of the batch and the overlay
        int rects = 0;         // rectangles drawn again (1 for a full redraw)
        int cached = 0;        // bottom pieces copied from the cache instead of drawn (tracking)
    };
    const FrameStats& lastFrame() const { return stats_; }
    // Where the last frame differs from the one before (the whole frame for a full redraw;
    // empty when it did not change).
    const std::vector<PixelRect>& lastDamage() const { return damage_; }
    // This frame's items as the tracker read them (tracking only).
    const FrameTracker& tracker() const { return tracker_; }
    // Pixels the last tracked frame filled for each of the queue's items, when fill is counted
    // (empty after a full redraw).
    const std::vector<double>& itemFill() const { return itemFill_; }
    // The last frame, rows top to bottom.
    bool readPixels(engine::Image& out) const { return target_->readPixels(out); }

    // How a fade over the scene kept apart (tracking) is composed: the scene's pixels drawn into
    // the frame darkened by the fade, in one pass, or a copy of them with the fade laid over it,
    // in two. The one pass is used only where the driver gives it the same bytes as the two,
    // which is checked at the first fade that needs it (Unchecked until then).
    enum class FadeForm { Unchecked, OnePass, TwoPasses };
    FadeForm fadeForm() const { return fadeForm_; }
    // For tests and comparisons: a form to use (Unchecked: check again at the next fade).
    void setFadeForm(FadeForm form) { fadeForm_ = form; }
    // Draws a fade over a picture holding every texel value in every channel at every fade
    // alpha from 1 to 254 both ways and tells whether every byte is the same. `onePassAlpha`,
    // when given, changes the alpha the one pass is drawn with (tests give a wrong one).
    bool onePassFadeMatches(uint8_t (*onePassAlpha)(uint8_t) = nullptr);

    GlTextureCache& textures() { return textures_; }
    // The frame's size (the window drawn into may be smaller).
    int frameWidth() const { return frameW_; }
    int frameHeight() const { return frameH_; }
    // Draw calls of the last frame (the batch and the overlay).
    int lastDrawCalls() const { return stats_.drawCalls; }

  private:
    struct Key {};  // only create() makes renderers

  public:
    explicit GlRenderer(Key) {}

  private:
    struct Op {
        GLuint texture;
        engine::BlendMode blend;
        bool opaque;  // every pixel replaces what is below: drawn without blending
        bool plain;   // every vertex white at full alpha: drawn by the plain program
        bool clipped;
        PixelRect scissor;  // when clipped
        uint32_t first, count;
    };
    // Where a run of the batch's triangles goes: its texture and blend, and the scissor box.
    struct Run {
        GLuint texture;
        engine::BlendMode blend;
        bool canBeOpaque;  // an opaque picture in the normal mode: opaque where alpha is 255
        bool skipHidden;   // leave out triangles of alpha 0 (they change nothing)
        const PixelRect* scissor;  // null: none
    };
    // Binds `into` and sets the state every frame starts from.
    void beginFrame(const GlFrameTarget& into);
    void startBatch(const engine::RenderQueue& queue);
    void drawWhole(const engine::RenderQueue& queue, float fade);
    void drawTracked(const engine::RenderQueue& queue, uint8_t fadeAlpha);
    // Draws the tracker's items again inside the damage rectangles, into `into`.
    void drawDamage(const engine::RenderQueue& queue, const std::vector<PixelRect>& damage,
                    const GlFrameTarget& into);
    // Draws the pieces below `end` inside the damage rectangles, into `into`: in rectangle r
    // from piece begins[r] on, over the cache's pixels where that is above 0 (the cache must
    // hold the pieces below it there), else from the first piece over a clear (all of them
    // for null `begins`).
    void drawPieces(const engine::RenderQueue& queue, const std::vector<PixelRect>& damage,
                    const GlFrameTarget& into, const std::vector<size_t>* begins, size_t end);
    // Keeps, drops or starts the cache of the bottom pieces for this frame.
    void updateCache();
    // Where to cut the pieces for the cache this frame: `current` (the cut followed from the
    // last frame, 0 for none) unless another spares clearly more; 0 for no cache.
    size_t bestCut(size_t current) const;
    // Where each damage rectangle starts (begins_: the cut where the cache gives it the pieces
    // below, else 0), after drawing into the cache what it does not hold yet there.
    void cachedBelow(const engine::RenderQueue& queue, const std::vector<PixelRect>& damage);
    void copyFrame(const GlFrameTarget& from, const GlFrameTarget& to, const PixelRect& r);
    // `from`'s texels drawn over `rects` of the bound target, each pixel from its own texel,
    // with the blend as it is set.
    void drawTexels(const GlFrameTarget& from, const std::vector<PixelRect>& rects);
    // Whether the default framebuffer holds the bytes a frame target would (asked once).
    bool windowTakesFrames();
    // Frames go into another target: the tracker and the targets beside it take its size, and
    // the next frame is drawn whole.
    void targetChanged();
    // The target holds no last frame to draw over: the next frame is drawn whole.
    void startAfresh();
    // The fade (a black quad of alpha `fadeAlpha`, blended as "over"; at 255 a clear) over
    // `rects` of `into`.
    void layFade(const GlFrameTarget& into, const std::vector<PixelRect>& rects, uint8_t fadeAlpha);
    // `from`'s pixels drawn over `rects` of `into` (the same size) darkened by a fade of
    // `fadeAlpha`: the fade over a copy of them, in one pass.
    void drawFaded(const GlFrameTarget& from, const GlFrameTarget& into,
                   const std::vector<PixelRect>& rects, uint8_t fadeAlpha);
    // The frame inside damage_: the scene target with the fade over it.
    void composeFade(uint8_t fadeAlpha);
    // Whether the fade is composed in one pass (checked the first time it is asked).
    bool onePassFade();
    // Adds the queue's triangles [first, first + count) to the part being gathered.
    void gather(const engine::RenderQueue& queue, uint32_t first, uint32_t count, const Run& run);
    void drawChunk();
    void bindVertices(const void* data, size_t count);
    // The view (see GlProgram::setViewSize) of what follows; sets the tinted program current.
    void setView(float w, float h);
    // The plain or the tinted program, with the view.
    void useProgram(bool plain);
    void setBlend(engine::BlendMode mode);
    void setBlending(bool on);
    // The scissor box in frame pixels; off for null.
    void setScissor(const PixelRect* box);
    void drawQuad(GLuint texture, float x0, float y0, float x1, float y1, uint8_t gray,
                  uint8_t alpha, float u0, float v0, float u1, float v1);

    std::unique_ptr<GlProgram> tinted_, plain_;
    const GlProgram* current_ = nullptr;  // the one in use (null: not known)
    float viewW_ = 1, viewH_ = 1;
    std::unique_ptr<GlFrameTarget> target_;
    // The frame target while frames are drawn into the window.
    std::unique_ptr<GlFrameTarget> offscreen_;
    int windowTakes_ = -1;  // windowTakesFrames(): -1 until asked
    // The scene without the fade while a fade runs (tracking only; made at the first fade).
    std::unique_ptr<GlFrameTarget> scene_;
    bool composing_ = false;        // the tracker's last frame is in scene_
    bool fadedWhole_ = false;       // the frame holds a fade drawn over all of it; scene_ is stale
    std::vector<PixelRect> whole_;  // the whole frame as damage
    uint8_t fadeAlpha_ = 0;
    FadeForm fadeForm_ = FadeForm::Unchecked;
    GlTextureCache textures_;
    GlBuffer vbo_, ibo_;
    int frameW_ = 0, frameH_ = 0;
    float designW_ = 1024, designH_ = 768;
    // The part of the batch being gathered: its vertices, 16-bit indices and draw runs.
    std::vector<engine::Vertex> chunkVerts_;
    std::vector<uint16_t> chunkIndices_;
    std::vector<Op> ops_;
    // Where each batch vertex sits in the current part (valid when its stamp is the part's).
    std::vector<uint32_t> slot_, stamp_;
    uint32_t part_ = 0;
    int blend_ = -1;
    int blending_ = -1;
    bool scissorOn_ = false;
    PixelRect scissor_;
    GLuint boundTexture_ = 0;
    bool tracking_ = false;
    bool countFill_ = false;
    FrameTracker tracker_;
    FrameStats stats_;
    std::vector<PixelRect> damage_;
    // The cache of the bottom pieces: the pieces below the tracker's cut (cacheCount_ of them)
    // drawn over a clear, in the tiles of kCacheTile pixels marked in cacheHeld_; a tile is
    // given up where a piece below the cut changes. Where damage recurs above pieces that stay
    // (the set under swaying trees), it is copied instead of drawing them again.
    static constexpr int kCacheTile = 32;
    std::unique_ptr<GlFrameTarget> cache_;
    size_t cacheCount_ = 0;
    std::vector<uint8_t> cacheHeld_;
    DamageGrid cacheMissing_;
    std::vector<size_t> begins_;      // per damage rectangle (see cachedBelow)
    std::vector<size_t> firstPiece_;  // per damage rectangle: where its drawing starts
    struct Hole {
        size_t piece;  // what is drawn before this piece need not be drawn in `rect`
        PixelRect rect;
    };
    std::vector<std::vector<Hole>> holes_;  // per damage rectangle
    std::vector<PixelRect> parts_, scratch_;
    std::vector<PixelRect> blended_, solidBoxes_;  // a part of a piece: blended, and solid
    std::vector<double> itemFill_;
    size_t fillItem_ = SIZE_MAX;  // the item being gathered, for itemFill_ (none: SIZE_MAX)
};

}  // namespace platform
