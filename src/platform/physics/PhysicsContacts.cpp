// Contacts: what Box2D reports during a step recorded without calling game
// code, kept as pooled contact records, and delivered to the behaviours in a
// fixed order once the step is over.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/physics/PhysicsOverlap.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/Scene.h"

namespace es::platform {

// ---- Box2D callbacks: record only, never call game code from here -----------------------

// Asked for every pair of overlapping fixtures in a crowd: reads only the
// fixtures themselves (each carries its layer in its filter, -1 for none)
// and the step's copy of the collision matrix.
bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    int a = fa->GetFilterData().groupIndex;
    int b = fb->GetFilterData().groupIndex;
    if (a < 0 || b < 0) return false;
    return (layerMasks[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::Impl::Record(b2Contact* contact, bool begin) {
    if (!stepping) return;  // fixtures we destroy ourselves: their contacts are handled by us
    PhysicsShape* a = ShapeOf(contact->GetFixtureA());
    PhysicsShape* b = ShapeOf(contact->GetFixtureB());
    if (!a || !b) return;
    Raw raw{begin, a, b, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(), {}, {}};
    if (begin && !raw.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        b2Body* ba = contact->GetFixtureA()->GetBody();
        b2Body* bb = contact->GetFixtureB()->GetBody();
        // A solid contact begins with at least one point; the centre is a fallback only.
        b2Vec2 p = contact->GetManifold()->pointCount > 0 ? wm.points[0] : ba->GetWorldCenter();
        raw.point = FromB2(p);
        raw.relativeVelocity =
            FromB2(bb->GetLinearVelocityFromWorldPoint(p) - ba->GetLinearVelocityFromWorldPoint(p));
    }
    if (a->serial > b->serial) {
        std::swap(raw.a, raw.b);
        raw.relativeVelocity = raw.relativeVelocity * -1.0f;
    }
    raws.push_back(raw);
}

// ---- regions -----------------------------------------------------------------------------
// A region senses as a Box2D sensor fixture would: at the start of each step,
// where the bodies are after game code moved them, it touches every collider of
// another body whose exact outline overlaps its own, whose layer it meets, and
// of which at least one of the two bodies moves (a fixed collider never meets
// another fixed one). Two regions are paired once, by the one made first.

void PhysicsWorld::Impl::AddRegion(PhysicsShape& s) {
    s.regionSlot = regions.size();
    regions.push_back(&s);
}

void PhysicsWorld::Impl::RemoveRegion(PhysicsShape& s) {
    PhysicsShape* last = regions.back();
    regions[s.regionSlot] = last;
    last->regionSlot = s.regionSlot;
    regions.pop_back();
}

namespace {

// A layer is read from a list (see SenseRegions) when it holds at most
// kListedShapes shapes, or at most this many regions read it.
constexpr uint32_t kListingReaders = 16;

/// What one region overlaps among the fixtures and regions of one layer.
struct RegionQuery {
    const b2DynamicTree* tree = nullptr;
    PhysicsWorld::Impl* world = nullptr;
    PhysicsShape* region = nullptr;
    const b2AABB* box = nullptr;  // the region's, where it is now
    bool moves = false;           // the region's own body is simulated
    std::vector<PhysicsShape*>* found = nullptr;

    bool QueryCallback(int32 proxy) {
        Visit(static_cast<PhysicsShape*>(tree->GetUserData(proxy)));
        return true;
    }

    void Visit(PhysicsShape* s) {
        if (s->body == region->body) return;  // one body never touches itself (nor a region itself)
        if (s->region && s->serial < region->serial) return;  // that region pairs with this one
        const b2Body* other = s->body->body;
        if (!moves && other->GetType() != b2_dynamicBody) return;
        if (!ShapesOverlap(*region->region, region->body->body->GetTransform(), *box, *s->Geometry(),
                           other->GetTransform(), world->CurrentBox(*s)))
            return;
        found->push_back(s);
    }
};

}  // namespace

// A layer is read through its query tree, or, when few regions read it or it
// holds few shapes, from a plain list of its shapes' boxes made for the pass:
// keeping a tree of a walking crowd and its pulsing regions up to date costs
// far more than a handful of regions looking at every box, and a floor of a
// few shapes is quicker to look through than to descend. Either way each
// region finds the same shapes, and hears of them in creation order.
//
// The lists are cut down before any region reads them: a layer's list keeps
// only the shapes within the box around every region that reads the layer.
// The regions of a crowded layer (a crowd's strike and hop regions) read one
// list of what they may meet, gathered from the lists of all the layers they
// meet and cut down to the box around those regions; the few regions of other
// layers read the layers' lists themselves. A shape outside a box around a
// region's own is outside the region's too, so every region still finds what it
// would looking at all of them (a crowd's shapes far from the heroine's few
// regions are looked at once, not once by each region). Each layer's list is
// kept in two: the shapes of simulated bodies and those of fixed ones, which the
// level's fixed zones (a kill zone, a mana zone, a lair) skip unread, as they
// would turn every one of them away.
namespace {
constexpr size_t kFoundRoom = 1024;

// The regions of a layer read one gathered list when the layer has this many.
constexpr uint32_t kGatheringRegions = 8;

/// Room for `room` shapes at once: a list that grows in play allocates.
void MakeRoom(std::vector<PhysicsWorld::Impl::Listed>& list, size_t room) {
    if (list.capacity() < room) list.reserve(room);
}

/// The box around the boxes of a list, for a region to pass over a long list
/// none of whose boxes it meets (a kill zone below the floor over the whole
/// crowd) with one test. Only an exact answer: a box with a coordinate that is
/// not a number meets every box, so a list holding one has no extent.
class Extent {
  public:
    Extent() {
#if defined(__SSE__)
        lower_ = _mm_set1_ps(kFar);
        upper_ = _mm_set1_ps(-kFar);
        unordered_ = _mm_setzero_ps();
#else
        lower_.Set(kFar, kFar);
        upper_.Set(-kFar, -kFar);
        unordered_ = false;
#endif
    }
    void Add(const b2AABB& b) {
#if defined(__SSE__)
        const __m128 v = _mm_loadu_ps(&b.lowerBound.x);
        lower_ = _mm_min_ps(lower_, v);
        upper_ = _mm_max_ps(upper_, v);
        unordered_ = _mm_or_ps(unordered_, _mm_cmpunord_ps(v, v));
#else
        lower_.x = std::min(lower_.x, b.lowerBound.x);
        lower_.y = std::min(lower_.y, b.lowerBound.y);
        upper_.x = std::max(upper_.x, b.upperBound.x);
        upper_.y = std::max(upper_.y, b.upperBound.y);
        unordered_ = unordered_ || std::isnan(b.lowerBound.x) || std::isnan(b.lowerBound.y) ||
                     std::isnan(b.upperBound.x) || std::isnan(b.upperBound.y);
#endif
    }
    /// The box around every box added, or false when one of them had no order.
    bool Get(b2AABB& out) const {
#if defined(__SSE__)
        if (_mm_movemask_ps(unordered_) != 0) return false;
        alignas(16) float lo[4], hi[4];
        _mm_store_ps(lo, lower_);
        _mm_store_ps(hi, upper_);
        out.lowerBound.Set(lo[0], lo[1]);
        out.upperBound.Set(hi[2], hi[3]);
#else
        if (unordered_) return false;
        out.lowerBound = lower_;
        out.upperBound = upper_;
#endif
        return true;
    }

  private:
    static constexpr float kFar = std::numeric_limits<float>::infinity();
#if defined(__SSE__)
    // Lanes: lower x, lower y, upper x, upper y; the lower pair of `lower_` and
    // the upper pair of `upper_` are the extent's.
    __m128 lower_, upper_, unordered_;
#else
    b2Vec2 lower_, upper_;
    bool unordered_;
#endif
};

// A list is given its extent from this many shapes: a shorter one is looked
// through as quickly as its extent is tested.
constexpr size_t kBoundedList = 4;

/// Calls `visit(index)` for each set bit of `bits`, lowest first.
template <typename F>
void ForEachBit(uint32_t bits, F&& visit) {
    for (; bits != 0; bits &= bits - 1) visit(static_cast<size_t>(std::countr_zero(bits)));
}
}  // namespace

void PhysicsWorld::Impl::SenseRegions() {
    if (regions.empty()) return;
    ++pose;  // the bodies are where this step starts them
    MarkQueryTreesStale();
    const uint32_t pass = ++senses;
    SenseScratch& scratch = Scratch();
    std::vector<PhysicsShape*>& found = scratch.found;
    // Room for a region in the thick of a crowd from the start, so that a crowd
    // gathering in play does not grow it a few shapes at a time.
    if (found.capacity() < kFoundRoom) found.reserve(kFoundRoom);
    // Where each region is (its box and near box stay as placed here for the
    // whole pass), how many regions each layer has, and the box around them.
    std::array<uint32_t, 32> regionsOn;
    std::array<b2AABB, 32> around;
    uint32_t sensing = 0;  // layers with regions that meet something
    uint32_t unbounded =
        0;  // of those, layers with a region whose box is not finite: nothing is cut from theirs
    for (PhysicsShape* r : regions) {
        const int layer = FilterLayer(r->layer);
        if (layer >= 0 && layerMasks[static_cast<size_t>(layer)] != 0) {
            const size_t l = static_cast<size_t>(layer);
            CurrentBox(*r);
            const b2AABB& near = r->regionNear;  // NearBox(its box), made with it
            if (!r->regionNearFinite) unbounded |= 1u << l;
            if (!(sensing & (1u << l))) {
                sensing |= 1u << l;
                regionsOn[l] = 1;
                around[l] = near;
            } else {
                ++regionsOn[l];
                around[l].Combine(near);
            }
        }
    }
    if (sensing == 0) return;
    ForEachBit(unbounded, [&](size_t l) {
        constexpr float kEverywhere = std::numeric_limits<float>::infinity();
        around[l].lowerBound.Set(-kEverywhere, -kEverywhere);
        around[l].upperBound.Set(kEverywhere, kEverywhere);
    });
    // How many regions read each layer, and the box around them.
    std::array<uint32_t, 32> readers;
    std::array<b2AABB, 32> reach;
    uint32_t read = 0;
    ForEachBit(sensing, [&](size_t layer) {
        ForEachBit(layerMasks[layer], [&](size_t index) {
            if (!(read & (1u << index))) {
                read |= 1u << index;
                readers[index] = regionsOn[layer];
                reach[index] = around[layer];
            } else {
                readers[index] += regionsOn[layer];
                reach[index].Combine(around[layer]);
            }
        });
    });
    // Nothing changes the layers during the pass: each read one is made ready
    // here, as a list or as its tree.
    std::array<const QueryTree*, 32> fresh;
    // The extents of the listed layers' lists that have one (`bounded`, `stillBounded`).
    std::array<b2AABB, 32> listedExtent, stillExtent;
    uint32_t listedLayers = 0, treeLayers = 0, bounded = 0, stillBounded = 0;
    uint32_t movingListed = 0, stillListed = 0;  // the listed layers whose lists hold anything
    ForEachBit(read, [&](size_t index) {
        const QueryTree* t = trees[index].get();
        if (!t || t->members.empty()) return;
        if (t->members.size() <= kListedShapes || readers[index] <= kListingReaders) {
            listedLayers |= 1u << index;
            std::vector<Listed>& list = scratch.listed[index];
            std::vector<Listed>& still = scratch.still[index];
            list.clear();
            still.clear();
            MakeRoom(list, t->members.capacity());
            MakeRoom(still, t->members.capacity());
            const b2AABB& within = reach[index];
            Extent listExtent, stillExtentOf;
            for (PhysicsShape* s : t->members) {
                const b2AABB& box = CurrentBox(*s);
                if (!b2TestOverlap(box, within)) continue;
                if (s->body->body->GetType() == b2_dynamicBody) {
                    list.push_back({box, s});
                    listExtent.Add(box);
                } else {
                    still.push_back({box, s});
                    stillExtentOf.Add(box);
                }
            }
            if (!list.empty()) movingListed |= 1u << index;
            if (!still.empty()) stillListed |= 1u << index;
            if (list.size() >= kBoundedList && listExtent.Get(listedExtent[index])) bounded |= 1u << index;
            if (still.size() >= kBoundedList && stillExtentOf.Get(stillExtent[index]))
                stillBounded |= 1u << index;
        } else {
            treeLayers |= 1u << index;
            fresh[index] = FreshTree(static_cast<int>(index));
        }
    });
    // What the regions of each crowded layer may meet from the listed layers.
    uint32_t gathered = 0, sorted = 0;
    ForEachBit(sensing, [&](size_t layer) {
        if (regionsOn[layer] < kGatheringRegions) return;
        gathered |= 1u << layer;
        std::vector<Listed>& seen = scratch.seen[layer];
        seen.clear();
        const uint32_t listed = layerMasks[layer] & listedLayers;
        size_t room = 0;
        ForEachBit(listed, [&](size_t index) { room += trees[index]->members.capacity(); });
        MakeRoom(seen, room);
        const b2AABB& within = around[layer];
        bool orderable = true;
        auto gather = [&](const std::vector<Listed>& list) {
            for (const Listed& l : list)
                if (b2TestOverlap(l.box, within)) {
                    seen.push_back(l);
                    orderable = orderable && std::isfinite(l.box.lowerBound.x);
                }
        };
        ForEachBit(listed, [&](size_t index) {
            gather(scratch.listed[index]);
            gather(scratch.still[index]);
        });
        // Left to right: each region stops at the first shape that starts past
        // its right edge (a box with no finite left edge leaves them unsorted).
        if (orderable) {
            sorted |= 1u << layer;
            std::sort(seen.begin(), seen.end(), [](const Listed& a, const Listed& b) {
                return a.box.lowerBound.x < b.box.lowerBound.x;
            });
        }
    });
    for (size_t i = 0; i < regions.size(); ++i) {
        PhysicsShape* r = regions[i];
        const int layer = FilterLayer(r->layer);
        if (layer < 0) continue;  // meets nothing
        const uint32_t mask = layerMasks[static_cast<size_t>(layer)];
        if (mask == 0) continue;
        // Placed above (the pass changes no pose): its box and the box a listed shape's must meet.
        const struct {
            const b2AABB& box;
            const b2AABB& near;
        } at{r->regionBox, r->regionNear};
        RegionQuery q;
        q.world = this;
        q.region = r;
        q.box = &at.box;
        q.moves = r->body->body->GetType() == b2_dynamicBody;
        q.found = &found;
        found.clear();
        if (sorted & (1u << layer)) {
            const float right = at.near.upperBound.x;
            for (const Listed& l : scratch.seen[static_cast<size_t>(layer)]) {
                if (l.box.lowerBound.x > right) break;  // it and all after it start past the region
                if (b2TestOverlap(l.box, at.near)) q.Visit(l.shape);
            }
        } else if (gathered & (1u << layer)) {
            for (const Listed& l : scratch.seen[static_cast<size_t>(layer)])
                if (b2TestOverlap(l.box, at.near)) q.Visit(l.shape);
        } else {
            ForEachBit(mask & movingListed, [&](size_t index) {
                if ((bounded >> index) & 1u && !b2TestOverlap(listedExtent[index], at.near)) return;
                for (const Listed& l : scratch.listed[index])
                    if (b2TestOverlap(l.box, at.near)) q.Visit(l.shape);
            });
            // A fixed region meets nothing fixed (see Visit).
            if (q.moves)
                ForEachBit(mask & stillListed, [&](size_t index) {
                    if ((stillBounded >> index) & 1u && !b2TestOverlap(stillExtent[index], at.near)) return;
                    for (const Listed& l : scratch.still[index])
                        if (b2TestOverlap(l.box, at.near)) q.Visit(l.shape);
                });
        }
        ForEachBit(mask & treeLayers, [&](size_t index) {
            q.tree = &fresh[index]->tree;
            q.tree->Query(&q, at.box);
        });
        // In creation order, whatever order the trees or lists hold them in.
        if (found.size() > 1)
            std::sort(found.begin(), found.end(),
                      [](const PhysicsShape* x, const PhysicsShape* y) { return x->serial < y->serial; });
        for (PhysicsShape* s : found) {
            Contact* c = FindContact(r, s);
            if (c) c->sensed = pass;
            // A touching pair that both sides still agree on says nothing; a new
            // pair, or one a rebuild left unconfirmed, begins (or is confirmed).
            if (c && c->trigger && c->confirmed) continue;
            PhysicsShape* a = r->serial < s->serial ? r : s;
            PhysicsShape* b = a == r ? s : r;
            raws.push_back({true, a, b, true, {}, {}});
        }
        // Pairs this region answers for that it no longer overlaps end.
        for (uint32_t k = r->firstContact; k != kNoContact;) {
            const Contact& c = contacts[k];
            k = c.next[c.SideOf(r)];
            if (c.sensed == pass) continue;
            PhysicsShape* other = c.a == r ? c.b : c.a;
            if (other->region && other->serial < r->serial) continue;  // the other region's to say
            raws.push_back({false, c.a, c.b, c.trigger, {}, {}});
        }
    }
}

// ---- contacts ----------------------------------------------------------------------------

PhysicsWorld::Impl::Contact* PhysicsWorld::Impl::FindContact(PhysicsShape* a, PhysicsShape* b,
                                                             uint64_t* idOut) {
    // The shorter list: a floor holds a contact for every enemy standing on it.
    PhysicsShape* walk = a->contactCount <= b->contactCount ? a : b;
    PhysicsShape* other = walk == a ? b : a;
    for (uint32_t k = walk->firstContact; k != kNoContact;) {
        Contact& c = contacts[k];
        if (c.a == other || c.b == other) {
            if (idOut) *idOut = IdOf(k);
            return &c;
        }
        k = c.next[c.SideOf(walk)];
    }
    return nullptr;
}

void PhysicsWorld::Impl::Link(uint32_t slot, PhysicsShape& s) {
    Contact& c = contacts[slot];
    const int side = c.SideOf(&s);
    c.prev[side] = s.lastContact;
    c.next[side] = kNoContact;
    if (s.lastContact != kNoContact) {
        Contact& last = contacts[s.lastContact];
        last.next[last.SideOf(&s)] = slot;
    } else {
        s.firstContact = slot;
    }
    s.lastContact = slot;
    ++s.contactCount;
}

void PhysicsWorld::Impl::Unlink(uint32_t slot, PhysicsShape& s) {
    Contact& c = contacts[slot];
    const int side = c.SideOf(&s);
    const uint32_t prev = c.prev[side], next = c.next[side];
    if (prev != kNoContact) {
        Contact& p = contacts[prev];
        p.next[p.SideOf(&s)] = next;
    } else {
        s.firstContact = next;
    }
    if (next != kNoContact) {
        Contact& n = contacts[next];
        n.prev[n.SideOf(&s)] = prev;
    } else {
        s.lastContact = prev;
    }
    c.prev[side] = c.next[side] = kNoContact;
    --s.contactCount;
}

uint64_t PhysicsWorld::Impl::NewContact(PhysicsShape* a, PhysicsShape* b, bool trigger) {
    uint32_t slot;
    if (!freeContacts.empty()) {
        slot = freeContacts.back();
        freeContacts.pop_back();
    } else {
        slot = static_cast<uint32_t>(contacts.size());
        contacts.emplace_back();
    }
    Contact& c = contacts[slot];
    uint32_t generation = c.generation + 1;
    c = Contact{a, b, trigger, false, true, true, generation};
    Link(slot, *a);
    Link(slot, *b);
    return IdOf(slot);
}

/// Forgets the contact; an exit goes to `out` when the enter was delivered.
void PhysicsWorld::Impl::EndContact(uint64_t id, std::vector<Event>& out) {
    Contact* live = GetContact(id);
    if (!live) return;
    Contact c = *live;
    live->alive = false;
    freeContacts.push_back(static_cast<uint32_t>(id));
    Unlink(static_cast<uint32_t>(id), *c.a);
    Unlink(static_cast<uint32_t>(id), *c.b);
    if (c.trigger && c.delivered)
        out.push_back({Kind::Exit,
                       id,
                       Ref<Collider2D>(c.a->collider),
                       Ref<Collider2D>(c.b->collider),
                       c.a->serial,
                       c.b->serial,
                       static_cast<uint32_t>(out.size()),
                       {},
                       {}});
}

void PhysicsWorld::Impl::EndAllContacts(PhysicsShape& s) {
    // Newest first, as the exits have always been sent.
    while (s.lastContact != kNoContact) EndContact(IdOf(s.lastContact), queue);
}

void PhysicsWorld::Impl::ProcessStepContacts() {
    std::vector<Event>& batch = batchScratch;
    batch.clear();
    for (const Raw& raw : raws) {
        uint64_t id = 0;
        Contact* c = FindContact(raw.a, raw.b, &id);
        if (raw.begin) {
            if (c && c->trigger == raw.trigger) {
                c->confirmed = true;
                continue;
            }
            if (c) EndContact(id, batch);
            uint64_t nid = NewContact(raw.a, raw.b, raw.trigger);
            batch.push_back({raw.trigger ? Kind::Enter : Kind::Collision, nid,
                             Ref<Collider2D>(raw.a->collider), Ref<Collider2D>(raw.b->collider),
                             raw.a->serial, raw.b->serial, static_cast<uint32_t>(batch.size()), raw.point,
                             raw.relativeVelocity});
        } else if (c) {
            EndContact(id, batch);
        }
    }
    raws.clear();
    for (PhysicsShape* s : reconciling) {
        s->reconcile = false;
        for (uint32_t k = s->lastContact; k != kNoContact;) {
            const uint32_t slot = k;
            k = contacts[slot].prev[contacts[slot].SideOf(s)];
            if (!contacts[slot].confirmed) EndContact(IdOf(slot), batch);
        }
    }
    reconciling.clear();
    std::sort(batch.begin(), batch.end(), [](const Event& x, const Event& y) {
        if (x.kind != y.kind) return x.kind < y.kind;
        if (x.serialA != y.serialA) return x.serialA < y.serialA;
        if (x.serialB != y.serialB) return x.serialB < y.serialB;
        return x.order < y.order;
    });
    for (Event& e : batch) queue.push_back(std::move(e));
    batch.clear();
}

void PhysicsWorld::Impl::Dispatch() {
    if (dispatching) return;
    dispatching = true;
    while (head < queue.size()) {
        Event e = std::move(queue[head++]);
        Deliver(e);
    }
    queue.clear();
    head = 0;
    dispatching = false;
}

void PhysicsWorld::Impl::Deliver(const Event& e) {
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    if (!a || !b) return;
    switch (e.kind) {
        case Kind::Enter: {
            Contact* c = GetContact(e.contact);
            if (!c) return;  // ended before anyone heard of it
            c->delivered = true;
            Side(e.a, e.b, e.kind, nullptr);
            Side(e.b, e.a, e.kind, nullptr);
            break;
        }
        case Kind::Exit:
            Side(e.a, e.b, e.kind, nullptr);
            Side(e.b, e.a, e.kind, nullptr);
            break;
        case Kind::Collision: {
            if (!GetContact(e.contact)) return;
            Collision2D toA{b, a, &b->gameObject(), e.relativeVelocity, e.point};
            Side(e.a, e.b, e.kind, &toA);
            if (Collider2D* a2 = e.a.get(); a2 && e.b.get()) {
                Collision2D toB{a2, e.b.get(), &a2->gameObject(), e.relativeVelocity * -1.0f, e.point};
                Side(e.b, e.a, e.kind, &toB);
            }
            break;
        }
    }
}

/// Tells the live behaviours on `self`'s object about `other`.
void PhysicsWorld::Impl::Side(const Ref<Collider2D>& self, const Ref<Collider2D>& other, Kind kind,
                              const Collision2D* col) {
    Collider2D* me = self.get();
    Collider2D* them = other.get();
    if (!me || !them) return;
    for (size_t i = 0;; ++i) {
        GameObject& go = me->gameObject();
        if (!go.activeInHierarchy() || i >= go.components().size()) return;
        auto* behaviour = ComponentAs<Behaviour>(go.components()[i].get());
        if (!behaviour || !behaviour->IsLive()) continue;
        switch (kind) {
            case Kind::Enter:
                behaviour->OnTriggerEnter2D(*them);
                break;
            case Kind::Exit:
                behaviour->OnTriggerExit2D(*them);
                break;
            case Kind::Collision:
                behaviour->OnCollisionEnter2D(*col);
                break;
        }
        // Only what a behaviour did can take either collider away or switch its object off.
        me = self.get();
        them = other.get();
        if (!me || !them) return;
    }
}

}  // namespace es::platform
