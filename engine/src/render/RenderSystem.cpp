/*
 * Records the scene as draw lists and routes the pointer to UI handlers. Record lays out the UI,
 * collects and sorts cameras, renderers and canvases, and draws them into one of two frames; the
 * other frame is the one last shown. RenderIfChanged compares the two, redraws only the changed
 * part where that pays, then swaps them, while Render replays at once. EarlyUpdate does its own
 * layout and raycast, rebuilding the same collected lists that drawing uses, so the two must not
 * overlap.
 */
#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/render/Button.h"
#include "engine/render/Camera.h"
#include "engine/render/Canvas.h"
#include "engine/render/EventSystem.h"
#include "engine/render/Graphic.h"
#include "engine/render/LayoutGroup.h"
#include "engine/render/RectTransform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
// One entry of the sorted world order: either renderer is set and canvas is -1, or renderer is
// null and canvas is a valid index. Record and RaycastAll tell them apart by the null renderer.
struct WorldItem {
    int layer, order, seq;
    Renderer* renderer;  // or
    int canvas;          // index into canvases, -1 for renderers
};
// Entries are reused from frame to frame: the collector resets the fields and clears graphics,
// which keeps the vector's capacity.
struct CanvasItem {
    Canvas* canvas = nullptr;
    bool overlay = false;
    int order = 0, seq = 0;
    std::vector<Graphic*> graphics;  // hierarchy order: later draws on top
};

// What a component is to the render system, worked out once per C++ type: dynamic_cast on
// every component of every object each frame showed up in profiles.
enum Kind : uint8_t { kNone = 0, kRenderer = 1, kGraphic = 2, kCamera = 4, kCanvas = 8, kLayoutGroup = 16 };
uint8_t KindOf(Component* c) {
    static std::vector<std::pair<const std::type_info*, uint8_t>> known;
    const std::type_info* t = &typeid(*c);
    for (auto& [type, kind] : known)
        if (type == t) return kind;
    uint8_t k = kNone;
    // Kinds are bits, so a class that is several of these at once keeps them all.
    if (dynamic_cast<Renderer*>(c)) k |= kRenderer;
    if (dynamic_cast<Graphic*>(c)) k |= kGraphic;
    if (dynamic_cast<Camera*>(c)) k |= kCamera;
    if (dynamic_cast<Canvas*>(c)) k |= kCanvas;
    if (dynamic_cast<LayoutGroup*>(c)) k |= kLayoutGroup;
    known.push_back({t, k});
    return k;
}
// The first enabled component of a kind on the object (all these kinds derive from Component
// alone, so the static cast is exact).
template <class T>
T* FirstOf(Object& o, uint8_t kind) {
    for (auto& c : o.components())
        if ((KindOf(c.get()) & kind) && c->enabled()) return static_cast<T*>(c.get());
    return nullptr;
}

// A std::exception from one component is logged with its object's path and the frame goes on. What
// the component had drawn before throwing stays in the list.
template <class F>
void Guarded(const Component& c, const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + c.TypeName() + " on '" + c.object().Path() + "': " + e.what());
    }
}
}  // namespace

struct RenderSystem::State {
    std::vector<Camera*> cameras;
    std::vector<WorldItem> world;
    std::vector<CanvasItem> canvases;  // entries past canvasCount are spare storage
    size_t canvasCount = 0;
    std::vector<int> overlayOrder;
    int seq = 0;
    // A frame as recorded: clears and draw lists in order. The window compares it with the
    // frame it last showed and skips drawing an identical one.
    struct Op {
        bool clear = false;
        Color color;
        size_t list = 0;  // index into frame lists when !clear
    };
    struct Frame {
        std::vector<Op> ops;
        std::vector<DrawList> lists;  // entries past listCount are spare storage
        size_t listCount = 0;
        // Copied out so that comparing frames never has to touch a texture of the older frame,
        // which may be gone by then.
        std::vector<std::pair<uint64_t, uint64_t>> textures;  // id and version per batch, in order
        int width = 0, height = 0;
        bool valid = false;
    };
    // frames[current] is being recorded and frames[1 - current] is the one last shown;
    // RenderIfChanged swaps the roles.
    Frame frames[2];
    int current = 0;
    Rect drawnArea;  // the part of the target the last RenderIfChanged drew
    Mesh scratch;    // lent to each frame's RenderContext
    size_t lastTriangles = 0, lastBatches = 0;
    // Pointer state: handles, so a destroyed handler simply drops out.
    Handle pressed, hover;
    // Kept across frames because events after the press still report where it began.
    Vec2 pressPosition{0, 0};
    std::vector<Graphic*> hits;
};

RenderSystem::RenderSystem(Engine& engine) : s_(std::make_unique<State>()), engine_(engine) {}
RenderSystem::~RenderSystem() = default;

RenderSystem* RenderSystem::Of(Engine& engine) {
    return engine.GetSystem<RenderSystem>();
}

// ---- gathering ----

namespace {
struct Collector {
    RenderSystem::State& s;

    // Walks depth first and passes down the canvas that graphics below belong to, -1 outside of
    // one. An inactive object drops its whole subtree. The rising seq breaks ties in the sorts, so
    // what comes later in the hierarchy draws on top.
    void Visit(Object& o, int canvas) {
        if (!o.activeSelf()) return;
        int seq = s.seq++;
        // A nested canvas gets an entry of its own only with overrideSorting; otherwise its
        // graphics join the enclosing canvas and follow its order.
        if (auto* cv = FirstOf<Canvas>(o, kCanvas); cv && (canvas < 0 || cv->overrideSorting)) {
            // A nested canvas takes overlay or world space from the one around it; its own
            // renderMode is not read.
            bool overlay = canvas < 0 ? cv->renderMode == RenderMode::ScreenOverlay
                                      : s.canvases[static_cast<size_t>(canvas)].overlay;
            if (s.canvasCount == s.canvases.size()) s.canvases.emplace_back();
            CanvasItem& ci = s.canvases[s.canvasCount];
            ci.canvas = cv;
            ci.overlay = overlay;
            ci.order = cv->sortingOrder;
            ci.seq = seq;
            ci.graphics.clear();
            // The index goes down to the children, not the reference: a nested canvas may grow the
            // vector and move its entries.
            canvas = static_cast<int>(s.canvasCount++);
            if (!overlay)
                s.world.push_back(
                    {SortingLayers::IndexOf(cv->sortingLayerName), cv->sortingOrder, seq, nullptr, canvas});
        }
        for (auto& c : o.components()) {
            Component* comp = c.get();
            uint8_t kind = KindOf(comp);
            if (!kind || !comp->enabled()) continue;
            // A component is filed under one role here, Renderer before Graphic before Camera,
            // even if more bits are set.
            if (kind & kRenderer) {
                auto* r = static_cast<Renderer*>(comp);
                // Each renderer takes a fresh seq, so several on one object keep their component
                // order.
                s.world.push_back({r->sortingLayerIndex(), r->sortingOrder, s.seq++, r, -1});
            } else if (kind & kGraphic) {
                auto* g = static_cast<Graphic*>(comp);
                if (canvas >= 0)
                    s.canvases[static_cast<size_t>(canvas)].graphics.push_back(g);
                else if (g->FirstOrphanReport())
                    Log::Warning(g->TypeName() + " on '" + o.Path() + "' is not inside a Canvas: it is not drawn");
            } else if (kind & kCamera) {
                s.cameras.push_back(static_cast<Camera*>(comp));
            }
        }
        for (auto& ch : o.children()) Visit(*ch, canvas);
    }
};

// Settles a parent before its children. A root canvas is fitted to the screen and other rects are
// laid out against their parent; then a layout group writes its children's anchors and sizes,
// which their own Layout in the recursion below turns into positions.
void LayoutObject(Object& o, int width, int height) {
    if (!o.activeSelf()) return;
    Transform& t = o.transform();
    RectTransform* rt = t.isRect() ? static_cast<RectTransform*>(&t) : nullptr;
    Canvas* cv = FirstOf<Canvas>(o, kCanvas);
    bool rootCanvas = cv && cv->isRootCanvas();
    if (rootCanvas) {
        if (rt)
            cv->FitScreen(width, height);  // world-space canvases keep their own placement
        else if (cv->FirstMissingRectReport())
            Log::Warning("Canvas on '" + o.Path() + "' has no RectTransform: its UI cannot be laid out");
    } else if (rt) {
        rt->Layout();
    }
    if (rt)
        if (auto* group = FirstOf<LayoutGroup>(o, kLayoutGroup)) group->Arrange(*rt);
    for (auto& ch : o.children()) LayoutObject(*ch, width, height);
}
}  // namespace

static void Collect(Engine& engine, RenderSystem::State& s) {
    s.cameras.clear();
    s.world.clear();
    s.canvasCount = 0;
    s.seq = 0;
    Collector c{s};
    for (auto& root : engine.activeScene().roots()) c.Visit(*root, -1);
    // Visited second, so at equal layer and order persistent objects draw above those of the
    // active scene.
    for (auto& root : engine.persistentScene().roots()) c.Visit(*root, -1);
    // No two entries share a seq, so the order is total and an unstable sort still gives the same
    // result every frame.
    std::sort(s.world.begin(), s.world.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    });
    s.overlayOrder.clear();
    for (size_t i = 0; i < s.canvasCount; ++i)
        if (s.canvases[i].overlay) s.overlayOrder.push_back(static_cast<int>(i));
    std::sort(s.overlayOrder.begin(), s.overlayOrder.end(), [&](int a, int b) {
        const CanvasItem &x = s.canvases[a], &y = s.canvases[b];
        // The sorting layer plays no part among overlay canvases, only sortingOrder and then
        // hierarchy order.
        return x.order != y.order ? x.order < y.order : x.seq < y.seq;
    });
    // Few cameras: an insertion sort keeps enabling order among equal depths without allocating.
    for (size_t i = 1; i < s.cameras.size(); ++i)
        for (size_t j = i; j > 0 && s.cameras[j]->depth < s.cameras[j - 1]->depth; --j)
            std::swap(s.cameras[j], s.cameras[j - 1]);
}

void RenderSystem::Layout(int width, int height) {
    for (auto& root : engine_.activeScene().roots()) LayoutObject(*root, width, height);
    for (auto& root : engine_.persistentScene().roots()) LayoutObject(*root, width, height);
}

// ---- drawing ----

namespace {
bool SameList(const DrawList& a, const DrawList& b) {
    // The counts go first: they are cheap and keep the memcmp calls below within both buffers.
    if (a.vertices().size() != b.vertices().size() || a.indices().size() != b.indices().size() ||
        a.batches().size() != b.batches().size())
        return false;
    for (size_t i = 0; i < a.batches().size(); ++i) {
        const auto &x = a.batches()[i], &y = b.batches()[i];
        if (x.texture != y.texture || x.blend != y.blend || x.firstVertex != y.firstVertex ||
            x.vertexCount != y.vertexCount || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount)
            return false;
    }
    // Vertices are plain floats without padding: comparing bytes is exact.
    return std::memcmp(a.vertices().data(), b.vertices().data(), a.vertices().size() * sizeof(Vertex)) == 0 &&
           std::memcmp(a.indices().data(), b.indices().data(), a.indices().size() * sizeof(uint32_t)) == 0;
}
}  // namespace

// Fills the current frame in drawing order: for each camera the world items, then the overlay
// canvases, then the renderers marked drawOverUi. Layout has to come before Collect and drawing,
// since rects and positions are read from what it writes.
void RenderSystem::Record(int w, int h, bool software) {
    State& s = *s_;
    State::Frame& f = s.frames[s.current];
    f.ops.clear();
    f.listCount = 0;
    f.width = w;
    f.height = h;
    Layout(w, h);
    Collect(engine_, s);
    // Hands out the list at listCount without counting it; it joins the frame only when an op
    // refers to it. Growing f.lists may move all of its lists, so list and the context are pointed
    // at the new one straight away.
    auto nextList = [&]() -> DrawList& {
        if (f.listCount == f.lists.size()) f.lists.emplace_back();
        DrawList& l = f.lists[f.listCount];
        l.Clear();
        return l;
    };
    DrawList* list = &nextList();
    RenderContext ctx(*list, w, h, &s.scratch);
    ctx.SetPreferFlatColors(software);
    // A clear ends the list being drawn; the next draws go to a fresh one.
    auto clear = [&](Color c) {
        // An empty list is kept and reused, so clears in a row leave no empty lists between them.
        if (!list->batches().empty()) {
            f.ops.push_back({false, {}, f.listCount++});
            list = &nextList();
            ctx.SetDrawList(*list);
        }
        f.ops.push_back({true, c, 0});
    };
    auto drawCanvas = [&](const CanvasItem& ci) {
        for (Graphic* g : ci.graphics) Guarded(*g, "Render", [&] { g->Render(ctx); });
    };

    // With no camera the target is still cleared, so overlay UI does not pile up on old pixels.
    if (s.cameras.empty()) clear(Color::Black());
    for (Camera* cam : s.cameras) {
        // With other clear flags a camera draws over what the cameras before it left.
        if (cam->clearFlags == CameraClearFlags::SolidColor) clear(cam->backgroundColor);
        ctx.SetView(cam->WorldToPixels(w, h));
        // The whole world list is walked once per camera, so an item's Render may run several
        // times in a frame.
        for (const WorldItem& item : s.world) {
            if (item.renderer && item.renderer->drawOverUi) continue;  // drawn after the UI
            if (item.renderer)
                Guarded(*item.renderer, "Render", [&] { item.renderer->Render(ctx); });
            else
                drawCanvas(s.canvases[static_cast<size_t>(item.canvas)]);
        }
    }
    // Overlay UI was laid out in target pixels: its world units are the pixels.
    ctx.SetView(Affine2D{});
    for (int i : s.overlayOrder) drawCanvas(s.canvases[static_cast<size_t>(i)]);
    if (Camera* cam = Camera::main()) {
        bool viewSet = false;
        for (const WorldItem& item : s.world)
            if (item.renderer && item.renderer->drawOverUi) {
                if (!viewSet) ctx.SetView(cam->WorldToPixels(w, h));
                viewSet = true;
                Guarded(*item.renderer, "Render", [&] { item.renderer->Render(ctx); });
            }
    }
    // Closes the last list; if nothing was drawn since the last clear, it stays out of the frame.
    if (!list->batches().empty()) f.ops.push_back({false, {}, f.listCount++});
    f.textures.clear();
    // One key per batch in list order, the order ChangedArea relies on when it steps through them
    // with ta and tb.
    for (size_t i = 0; i < f.listCount; ++i)
        for (const auto& b : f.lists[i].batches())
            f.textures.push_back(b.texture ? std::make_pair(b.texture->id(), b.texture->version())
                                           : std::make_pair(uint64_t{0}, uint64_t{0}));
    f.valid = true;
}

bool RenderSystem::SameAsShown() const {
    const State& s = *s_;
    const State::Frame &a = s.frames[s.current], &b = s.frames[1 - s.current];
    // A shown frame that is not valid never counts as equal, so the first frame and the one after
    // Render are drawn.
    if (!b.valid || a.width != b.width || a.height != b.height || a.ops.size() != b.ops.size() ||
        a.listCount != b.listCount || a.textures != b.textures)
        return false;
    for (size_t i = 0; i < a.ops.size(); ++i) {
        const auto &x = a.ops[i], &y = b.ops[i];
        if (x.clear != y.clear || x.list != y.list ||
            (x.clear &&
             (x.color.r != y.color.r || x.color.g != y.color.g || x.color.b != y.color.b || x.color.a != y.color.a)))
            return false;
    }
    for (size_t i = 0; i < a.listCount; ++i)
        if (!SameList(a.lists[i], b.lists[i])) return false;
    return true;
}

namespace {
// Starts inside out, so the first point sets all four sides and empty() holds until then.
struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool empty() const { return x0 > x1; }
    void Add(Vec2 p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
};
using TextureKey = std::pair<uint64_t, uint64_t>;

bool SameVertex(const Vertex& a, const Vertex& b) {
    return std::memcmp(&a, &b, sizeof(Vertex)) == 0;
}

bool SameBatch(const DrawList& la, const DrawList::Batch& a, const TextureKey& ta, const DrawList& lb,
               const DrawList::Batch& b, const TextureKey& tb) {
    // The start offsets are left out on purpose: a batch pushed along by a longer one before it
    // still counts as the same. This works because indices count from the batch's own first
    // vertex.
    return a.texture == b.texture && a.blend == b.blend && ta == tb && a.vertexCount == b.vertexCount &&
           a.indexCount == b.indexCount &&
           std::memcmp(la.vertices().data() + a.firstVertex, lb.vertices().data() + b.firstVertex,
                       a.vertexCount * sizeof(Vertex)) == 0 &&
           std::memcmp(la.indices().data() + a.firstIndex, lb.indices().data() + b.firstIndex,
                       a.indexCount * sizeof(uint32_t)) == 0;
}

void AddBatch(const DrawList& l, const DrawList::Batch& b, Box& box) {
    for (uint32_t i = 0; i < b.vertexCount; ++i) box.Add(l.vertices()[b.firstVertex + i].position);
}

// The software target blends a whole batch when one vertex is translucent.
bool OpaqueBatch(const DrawList& l, const DrawList::Batch& b) {
    // The limit is where alpha rounds to 255 in 8 bits: 254.5 / 255 and up counts as opaque.
    for (uint32_t i = 0; i < b.vertexCount; ++i)
        if (l.vertices()[b.firstVertex + i].color.a < 254.5f / 255.0f) return false;
    return true;
}

// Two versions of one batch: only the triangles between the equal head and the equal tail.
void AddChangedTriangles(const DrawList& la, const DrawList::Batch& a, const DrawList& lb, const DrawList::Batch& b,
                         Box& box) {
    const Vertex* va = la.vertices().data() + a.firstVertex;
    const Vertex* vb = lb.vertices().data() + b.firstVertex;
    const uint32_t* ia = la.indices().data() + a.firstIndex;
    const uint32_t* ib = lb.indices().data() + b.firstIndex;
    const uint32_t na = a.indexCount / 3, nb = b.indexCount / 3;
    auto same = [&](uint32_t i, uint32_t j) {
        // Corners are compared by content through the indices, so a triangle whose vertices moved
        // within the buffer still matches.
        for (int k = 0; k < 3; ++k)
            if (!SameVertex(va[ia[i * 3 + k]], vb[ib[j * 3 + k]])) return false;
        return true;
    };
    // Tail stops short of head, so no triangle counts in both. With 10 old and 12 new triangles, 4
    // equal at the start and 5 at the end, one old and three new triangles are left.
    uint32_t head = 0, tail = 0;
    while (head < na && head < nb && same(head, head)) ++head;
    while (tail < na - head && tail < nb - head && same(na - 1 - tail, nb - 1 - tail)) ++tail;
    // The old triangles count as well as the new: where something moved away, what lies behind it
    // has to be drawn again.
    for (uint32_t t = head; t < na - tail; ++t)
        for (int k = 0; k < 3; ++k) box.Add(va[ia[t * 3 + k]].position);
    for (uint32_t t = head; t < nb - tail; ++t)
        for (int k = 0; k < 3; ++k) box.Add(vb[ib[t * 3 + k]].position);
}
}  // namespace

// Finds the box, in target pixels, around what differs between the shown and the new frame. False
// means the frames do not line up piece by piece and the whole target must be drawn; true with an
// empty area means no differing triangles were found.
bool RenderSystem::ChangedArea(Rect& area) const {
    const State& s = *s_;
    const State::Frame &next = s.frames[s.current], &shown = s.frames[1 - s.current];
    if (!shown.valid || next.width != shown.width || next.height != shown.height ||
        next.ops.size() != shown.ops.size() || next.listCount != shown.listCount)
        return false;
    for (size_t i = 0; i < next.ops.size(); ++i) {
        const auto &x = next.ops[i], &y = shown.ops[i];
        // A changed clear colour can touch every pixel, so no smaller area is tried.
        if (x.clear != y.clear || x.list != y.list || (x.clear && !(x.color == y.color))) return false;
    }
    Box box;
    size_t ta = 0, tb = 0;  // each list's first batch in the frames' texture keys
    for (size_t i = 0; i < next.listCount; ++i) {
        const DrawList &la = shown.lists[i], &lb = next.lists[i];
        const auto &ba = la.batches(), &bb = lb.batches();
        const size_t na = ba.size(), nb = bb.size();
        auto same = [&](size_t x, size_t y) {
            return SameBatch(la, ba[x], shown.textures[ta + x], lb, bb[y], next.textures[tb + y]);
        };
        // The same head and tail trimming as for triangles, here on whole batches: what is left in
        // the middle was changed, added or removed.
        size_t head = 0, tail = 0;
        while (head < na && head < nb && same(head, head)) ++head;
        while (tail < na - head && tail < nb - head && same(na - 1 - tail, nb - 1 - tail)) ++tail;
        // Comparing triangles is valid only if the rest of the batch still looks the same. Another
        // texture version or blend mode changes all of it, and so does a switch between opaque and
        // translucent.
        if (na - head - tail == 1 && nb - head - tail == 1 && ba[head].texture == bb[head].texture &&
            ba[head].blend == bb[head].blend && shown.textures[ta + head] == next.textures[tb + head] &&
            OpaqueBatch(la, ba[head]) == OpaqueBatch(lb, bb[head])) {
            // One batch changed in place (a sprite moved among others of its atlas).
            AddChangedTriangles(la, ba[head], lb, bb[head], box);
        } else {
            // Otherwise the leftover batches of both frames count in full.
            for (size_t x = head; x < na - tail; ++x) AddBatch(la, ba[x], box);
            for (size_t y = head; y < nb - tail; ++y) AddBatch(lb, bb[y], box);
        }
        ta += na;
        tb += nb;
    }
    // A pixel of margin: the software renderer cuts positions to whole pixels.
    area = box.empty() ? Rect{} : Rect::MinMax(box.x0 - 1, box.y0 - 1, box.x1 + 1, box.y1 + 1);
    return true;
}

// Carries out the ops one by one, each clear and list going to the target at once. DrawFrame below
// hands over the whole frame first, which lets the target limit the drawing to an area.
void RenderSystem::Replay(RenderTarget& target) {
    State& s = *s_;
    State::Frame& f = s.frames[s.current];
    s.lastTriangles = s.lastBatches = 0;
    for (const auto& op : f.ops) {
        if (op.clear) {
            target.Clear(op.color);
            continue;
        }
        const DrawList& l = f.lists[op.list];
        target.Submit(l);
        s.lastTriangles += l.triangleCount();
        s.lastBatches += l.batches().size();
    }
}

// Draws either recorded frame; a null area means the whole target. The area the target reports
// back is kept for lastDrawnArea.
void RenderSystem::DrawFrame(RenderTarget& target, int frame, const Rect* area) {
    State& s = *s_;
    const State::Frame& f = s.frames[frame];
    s.lastTriangles = s.lastBatches = 0;
    target.BeginFrame(area);
    for (const auto& op : f.ops) {
        if (op.clear) {
            target.AddClear(op.color);
            continue;
        }
        const DrawList& l = f.lists[op.list];
        target.AddList(l);
        s.lastTriangles += l.triangleCount();
        s.lastBatches += l.batches().size();
    }
    s.drawnArea = target.DrawFrame();
}

void RenderSystem::Render(RenderTarget& target) {
    Record(target.width(), target.height(), target.software());
    Replay(target);
    s_->frames[1 - s_->current].valid = false;  // what a window showed is no longer known
}

bool RenderSystem::RenderIfChanged(RenderTarget& target, bool force) {
    State& s = *s_;
    Record(target.width(), target.height(), target.software());
    // No swap on this path: the next Record overwrites this frame, and the shown one stays as the
    // reference.
    if (!force && SameAsShown()) return false;
    // Only the part that changed is drawn, onto what the target kept of the frame shown;
    // past most of the screen a clipped redraw saves nothing.
    Rect area;
    // On a 1920 x 1080 target the limit is 0.6 * 2073600 = 1244160 pixels: a box of 1000 x 1000 is
    // drawn as a part, one of 1600 x 900 leads to a full redraw. ChangedArea is not asked when
    // forced, as the target's old pixels are then not relied on.
    const bool part = !force && ChangedArea(area) &&
                      area.width * area.height < 0.6f * static_cast<float>(target.width() * target.height());
    DrawFrame(target, s.current, part ? &area : nullptr);
    s.current = 1 - s.current;  // this frame is now the one shown
    return true;
}

// Draws the shown frame again in full without recording, and does nothing when none is valid. The
// drawn area is put back afterwards, so lastDrawnArea still describes the last RenderIfChanged.
void RenderSystem::RenderShown(RenderTarget& target) {
    if (!s_->frames[1 - s_->current].valid) return;
    const Rect kept = s_->drawnArea;
    DrawFrame(target, 1 - s_->current, nullptr);
    s_->drawnArea = kept;
}

Rect RenderSystem::lastDrawnArea() const {
    return s_->drawnArea;
}

size_t RenderSystem::lastTriangleCount() const {
    return s_->lastTriangles;
}
size_t RenderSystem::lastBatchCount() const {
    return s_->lastBatches;
}

// ---- pointer ----

void RenderSystem::RaycastAll(Vec2 screen, std::vector<Graphic*>& out) {
    State& s = *s_;
    out.clear();
    // Collected anew, so hits follow the hierarchy as it is now. This rebuilds the lists Record
    // walks, so it must not be called from a component's Render.
    Collect(engine_, s);
    auto test = [&](const CanvasItem& ci, Vec3 world) {
        // Backwards through the drawing order, so the graphic on top comes first in out.
        for (auto it = ci.graphics.rbegin(); it != ci.graphics.rend(); ++it) {
            Graphic* g = *it;
            if (!g->raycastTarget) continue;
            Vec3 local = g->transform().InverseTransformPoint(world);
            if (g->HitTestLocal({local.x, local.y})) out.push_back(g);
        }
    };
    // Overlay canvases draw after the world, so they are tested first, with the screen position
    // taken as the world position.
    for (auto it = s.overlayOrder.rbegin(); it != s.overlayOrder.rend(); ++it)
        test(s.canvases[static_cast<size_t>(*it)], {screen.x, screen.y, 0});
    Camera* cam = Camera::main();
    // World canvases need a camera to place the pointer; without one only overlay hits are
    // returned.
    if (!cam) return;
    Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    for (auto it = s.world.rbegin(); it != s.world.rend(); ++it)
        if (!it->renderer) test(s.canvases[static_cast<size_t>(it->canvas)], world);
}

Graphic* RenderSystem::Raycast(Vec2 screen) {
    RaycastAll(screen, s_->hits);
    return s_->hits.empty() ? nullptr : s_->hits.front();
}

Component* RenderSystem::pressedHandler() const {
    return static_cast<Component*>(HandleTable::Resolve(s_->pressed));
}

namespace {
// The first enabled pointer handler on the hit object or its parents.
Component* HandlerFor(Graphic* hit) {
    if (!hit) return nullptr;
    // Climbing the parents lets a picture inside a clickable object pass the pointer on to it.
    for (Object* o = &hit->object(); o; o = o->parentObject())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return c.get();
    return nullptr;
}
PointerHandler* AsHandler(Handle h) {
    auto* c = static_cast<Component*>(HandleTable::Resolve(h));
    return c ? dynamic_cast<PointerHandler*>(c) : nullptr;
}
}  // namespace

// Turns this frame's pointer state into events in a fixed order: exit, enter, down, up, click. A
// press and release within one frame therefore still yield down, up and click on the handler under
// the pointer.
void RenderSystem::EarlyUpdate() {
    State& s = *s_;
    // Runs before the raycast so that hits are tested against this frame's rectangles.
    Layout(engine_.screenWidth(), engine_.screenHeight());
    const InputState& in = engine_.input();
    PointerEventData ev;
    ev.position = in.pointer();
    ev.pressPosition = s.pressPosition;
    ev.hit = Raycast(ev.position);
    Component* handler = HandlerFor(ev.hit);
    Handle handlerHandle = handler ? handler->handle() : Handle{};

    // Handlers are compared, not graphics, so moving between two graphics of one handler sends no
    // exit or enter.
    if (!(handlerHandle == s.hover)) {
        if (PointerHandler* old = AsHandler(s.hover)) old->OnPointerExit(ev);
        s.hover = handlerHandle;
        if (handler) dynamic_cast<PointerHandler*>(handler)->OnPointerEnter(ev);
    }
    if (in.pressedThisFrame()) {
        s.pressPosition = ev.pressPosition = ev.position;
        // A press over nothing stores an empty handle, so the release that follows sends no
        // events.
        s.pressed = handlerHandle;
        if (handler) dynamic_cast<PointerHandler*>(handler)->OnPointerDown(ev);
    }
    if (in.releasedThisFrame()) {
        Handle pressed = s.pressed;
        // Cleared before the callbacks, so pressedHandler() already returns null inside
        // OnPointerUp and OnPointerClick.
        s.pressed = {};
        if (PointerHandler* p = AsHandler(pressed)) {
            // The pressed handler gets its up event even when the pointer has left it; a click
            // also needs the release to be over the same handler. The handle is resolved again in
            // between because OnPointerUp may destroy the handler.
            p->OnPointerUp(ev);
            if (pressed == handlerHandle && AsHandler(pressed)) p->OnPointerClick(ev);
        }
    }
}

void RenderSystem::OnSceneUnloaded() {
    // Both are dropped without exit or up events, so handlers of the old scene are not called
    // again for them.
    s_->pressed = {};
    s_->hover = {};
}

// ---- static views ----

namespace {
// Null without a current engine or a render system in it; the static calls below then report no
// hit instead of failing.
RenderSystem* Current() {
    Engine* e = Engine::TryCurrent();
    return e ? RenderSystem::Of(*e) : nullptr;
}
}  // namespace

bool EventSystem::IsPointerOverUI() {
    RenderSystem* rs = Current();
    // A graphic that is a raycast target counts even without a handler. Each call collects the
    // scene again, so keep the answer if it is needed several times in a frame.
    return rs && rs->Raycast(Engine::Current().input().pointer()) != nullptr;
}

Graphic* EventSystem::Raycast(Vec2 screen) {
    RenderSystem* rs = Current();
    return rs ? rs->Raycast(screen) : nullptr;
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screen) {
    std::vector<Graphic*> out;
    if (RenderSystem* rs = Current()) rs->RaycastAll(screen, out);
    return out;
}

Component* EventSystem::pressed() {
    RenderSystem* rs = Current();
    return rs ? rs->pressedHandler() : nullptr;
}

}  // namespace engine
