// Query trees: one Box2D dynamic tree of fixtures and regions per layer, kept
// up to date lazily, and the overlap and ray queries answered from them.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/physics/PhysicsWorldImpl.h"

namespace es::platform {

// ---- query trees -------------------------------------------------------------------------

/// Makes the fixture or region a member of its layer's tree; its entry is made when the tree is next read.
void PhysicsWorld::Impl::InsertProxy(PhysicsShape& s) {
    if (!s.fixture && !s.region) return;
    s.tree = TreeIndex(s.layer);
    QueryTree& t = Tree(s.tree);
    s.proxy = -1;
    s.treeSlot = t.members.size();
    t.members.push_back(&s);
    t.freshAt = 0;  // read afresh: it has a member to enter
}

void PhysicsWorld::Impl::RemoveProxy(PhysicsShape& s) {
    if (s.tree < 0) return;
    QueryTree& t = Tree(s.tree);
    if (s.proxy >= 0) t.tree.DestroyProxy(s.proxy);
    PhysicsShape* last = t.members.back();
    t.members[s.treeSlot] = last;
    last->treeSlot = s.treeSlot;
    t.members.pop_back();
    t.listedStale = true;
    s.proxy = -1;
    s.tree = -1;
}

void PhysicsWorld::Impl::MarkQueryTreesStale() {
    ++treeEpoch;  // every tree is read afresh, without a walk over the trees to say so
}

namespace {

// Entries are kept this much wider than their shapes (on top of the tree's own
// margin), so that a walking crowd moves its entries only every few dozen steps
// rather than every few: a moved entry is taken out of the tree and put back,
// which costs far more than the few extra candidates a wider entry lets through
// to the exact tests.
constexpr float kQueryMargin = 0.25f;  // metres, 4 game units

b2AABB Widened(const b2AABB& box) {
    const b2Vec2 r(kQueryMargin, kQueryMargin);
    return {box.lowerBound - r, box.upperBound + r};
}

}  // namespace

void PhysicsWorld::Impl::Refresh(QueryTree& t) {
    // A small layer's list of boxes is made again on the way (the boxes may
    // have moved): the circle queries that read it come next.
    const bool listing = t.members.size() <= kListedShapes;
    if (listing) t.listed.clear();  // every tree starts with room for a small layer (Tree)
    for (PhysicsShape* s : t.members) {
        const b2AABB& now = CurrentBox(*s);
        if (s->proxy < 0) {
            s->proxy = t.tree.CreateProxy(Widened(now), s);
        } else if (!t.tree.GetFatAABB(s->proxy).Contains(now)) {  // most are still inside their margin
            t.tree.MoveProxy(s->proxy, Widened(now), b2Vec2(0.0f, 0.0f));
        }
        if (listing) t.listed.push_back({now, s});
    }
    t.freshAt = treeEpoch;
    t.listedStale = !listing;
}

void PhysicsWorld::Impl::ComputeRegionBox(PhysicsShape& s, const b2Transform& xf) {
    s.region->ComputeAABB(&s.regionBox, xf, 0);
    s.regionAt = xf;
    s.regionNear = NearBox(s.regionBox);  // for the region pass, which reads both
    s.regionNearFinite = FiniteBox(s.regionNear);
}

// ---- queries -----------------------------------------------------------------------------

namespace {

/// Whether a circle (world centre, radius in metres) overlaps the shape placed at
/// `xf`, as Box2D's general overlap test decides (the same tolerance), without its
/// iterative distance search: a ground check asks this of every enemy every step.
bool CircleOverlaps(const b2Vec2& center, float radius, const b2Shape* shape, const b2Transform& xf) {
    const float tolerance = 10.0f * b2_epsilon;
    if (shape->GetType() == b2Shape::e_circle) {
        const auto* other = static_cast<const b2CircleShape*>(shape);
        float reach = radius + other->m_radius + tolerance;
        return b2DistanceSquared(center, b2Mul(xf, other->m_p)) < reach * reach;
    }
    if (shape->GetType() != b2Shape::e_polygon) {
        b2CircleShape circle;
        circle.m_radius = radius;
        b2Transform at;
        at.Set(center, 0.0f);
        return b2TestOverlap(&circle, 0, shape, 0, at, xf);
    }
    const auto* poly = static_cast<const b2PolygonShape*>(shape);
    const b2Vec2 c = b2MulT(xf, center);
    const float reach = radius + poly->m_radius + tolerance;
    // The edge the centre lies farthest out from: no point of the polygon is nearer than that.
    int edge = 0;
    float separation = -b2_maxFloat;
    for (int i = 0; i < poly->m_count; ++i) {
        float d = b2Dot(poly->m_normals[i], c - poly->m_vertices[i]);
        if (d > separation) {
            separation = d;
            edge = i;
        }
    }
    if (separation >= reach) return false;
    if (separation <= 0.0f) return true;  // the centre is inside
    const b2Vec2 v1 = poly->m_vertices[edge];
    const b2Vec2 v2 = poly->m_vertices[edge + 1 < poly->m_count ? edge + 1 : 0];
    if (b2Dot(c - v1, v2 - v1) <= 0.0f) return b2DistanceSquared(c, v1) < reach * reach;
    if (b2Dot(c - v2, v1 - v2) <= 0.0f) return b2DistanceSquared(c, v2) < reach * reach;
    return true;  // beside the edge, nearer than the reach
}

/// Calls `visit(tree)` for every query tree the mask selects.
template <typename F>
void ForEachTree(int mask, F&& visit) {
    if (mask == PhysicsWorld::kAllLayers) {
        for (int i = 0; i < kLayerTrees; ++i) visit(i);
        return;
    }
    for (uint32_t bits = static_cast<uint32_t>(mask); bits != 0; bits &= bits - 1)
        visit(std::countr_zero(bits));
}

struct OverlapQuery {
    const b2DynamicTree* tree = nullptr;
    b2Vec2 center;
    float radius = 0.0f;  // metres
    bool triggers = true;
    std::vector<std::pair<uint64_t, Collider2D*>>* found = nullptr;

    bool QueryCallback(int32 proxy) {
        Visit(static_cast<PhysicsShape*>(tree->GetUserData(proxy)));
        return true;
    }

    bool Overlaps(const PhysicsShape* s) const {
        if (s->region && !triggers) return false;
        return CircleOverlaps(center, radius, s->Geometry(), s->body->body->GetTransform());
    }

    /// Lists the shape when the circle meets it; a full list is never enough.
    bool Visit(PhysicsShape* s) {
        if (Overlaps(s)) found->emplace_back(s->serial, s->collider);
        return false;
    }
    bool Enough() const { return false; }
};

/// The same circle asked only whether it meets a collider of another object.
struct AnyOverlapQuery {
    const b2DynamicTree* tree = nullptr;
    OverlapQuery circle;
    const GameObject* except = nullptr;
    const Rigidbody2D* exceptBody = nullptr;
    bool hit = false;

    bool QueryCallback(int32 proxy) {
        return !Visit(static_cast<PhysicsShape*>(tree->GetUserData(proxy)));  // no further once one is found
    }

    bool Visit(const PhysicsShape* s) {
        hit = circle.Overlaps(s) && &s->collider->gameObject() != except &&
              !(exceptBody && s->collider->attachedRigidbody() == exceptBody);
        return hit;
    }
    bool Enough() const { return hit; }
};

/// Hands `query` each shape of the mask's layers whose box meets the circle's box, until
/// its Visit answers that it has what it wants. A layer of a few shapes (the floor under a
/// crowd's ground probes) is quicker to look through than to descend. Every tree of the
/// mask is brought up to date whatever was found, so later queries meet the same trees.
template <class Query>
void QueryCircle(PhysicsWorld::Impl& w, int mask, const b2Vec2& center, float radius, Query& query) {
    b2AABB box;
    box.lowerBound = center - b2Vec2(radius, radius);
    box.upperBound = center + b2Vec2(radius, radius);
    const b2AABB near = NearBox(box);  // within which a listed shape is given the exact test
    ForEachTree(mask, [&](int index) {
        const PhysicsWorld::Impl::QueryTree* t = w.FreshTree(index);
        if (!t || query.Enough()) return;
        if (t->members.size() <= kListedShapes) {
            for (const PhysicsWorld::Impl::Listed& l : w.ListedOf(index))
                if (b2TestOverlap(l.box, near) && query.Visit(l.shape)) return;
            return;
        }
        query.tree = &t->tree;
        t->tree.Query(&query, box);
    });
}

struct RayQuery {
    const b2DynamicTree* tree = nullptr;
    bool triggers = true;
    PhysicsShape* hit = nullptr;
    float fraction = 1.0f;
    b2Vec2 point, normal;

    float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
        auto* s = static_cast<PhysicsShape*>(tree->GetUserData(proxy));
        if (s->region && !triggers) return input.maxFraction;
        b2RayCastOutput out;
        if (!s->Geometry()->RayCast(&out, input, s->body->body->GetTransform(), 0)) return input.maxFraction;
        if (hit && !(out.fraction < fraction)) return input.maxFraction;
        hit = s;
        fraction = out.fraction;
        point = (1.0f - out.fraction) * input.p1 + out.fraction * input.p2;
        normal = out.normal;
        return out.fraction;  // only nearer hits from here on
    }
};

}  // namespace

int PhysicsWorld::OverlapCircle(Vec2 center, float radius, int layerMask, bool includeTriggers,
                                std::vector<Collider2D*>& out) {
    out.clear();
    if (!Finite(center) || !Finite(radius)) return 0;
    Impl& w = *impl_;
    OverlapQuery q;
    q.radius = std::max(radius, 0.0f) * kScale;
    q.center = ToB2(center);
    q.triggers = includeTriggers;
    q.found = &w.overlapScratch;
    q.found->clear();
    QueryCircle(w, layerMask, q.center, q.radius, q);  // in any order: sorted below
    if (q.found->size() > 1)  // a probe mostly finds one floor or none
        std::sort(q.found->begin(), q.found->end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [serial, c] : *q.found) out.push_back(c);
    return static_cast<int>(out.size());
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircle(Vec2 center, float radius, int layerMask,
                                                     bool includeTriggers) {
    std::vector<Collider2D*> out;
    OverlapCircle(center, radius, layerMask, includeTriggers, out);
    return out;
}

bool PhysicsWorld::AnyOverlapCircle(Vec2 center, float radius, int layerMask, bool includeTriggers,
                                    const GameObject* except, const Rigidbody2D* exceptBody) {
    if (!Finite(center) || !Finite(radius)) return false;
    Impl& w = *impl_;
    AnyOverlapQuery q;
    q.circle.radius = std::max(radius, 0.0f) * kScale;
    q.circle.center = ToB2(center);
    q.circle.triggers = includeTriggers;
    q.except = except;
    q.exceptBody = exceptBody;
    QueryCircle(w, layerMask, q.circle.center, q.circle.radius, q);
    return q.hit;
}

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask,
                                   bool includeTriggers) {
    float len = direction.Length();
    if (!Finite(origin) || !Finite(len) || !Finite(distance) || !(len > 0.0f) || !(distance > 0.0f))
        return {};
    Vec2 dir = direction * (1.0f / len);
    b2Vec2 p1 = ToB2(origin);
    b2Vec2 p2 = ToB2(origin + dir * distance);
    if (!((p2 - p1).LengthSquared() > 0.0f) || !Finite(FromB2(p2))) return {};
    Impl& w = *impl_;
    RayQuery q;
    q.triggers = includeTriggers;
    ForEachTree(layerMask, [&](int index) {
        if (const b2DynamicTree* tree = w.QueryTreeFor(index)) {
            b2RayCastInput input;
            input.p1 = p1;
            input.p2 = p2;
            input.maxFraction = q.hit ? q.fraction : 1.0f;  // each layer only looks nearer
            q.tree = tree;
            tree->RayCast(&q, input);
        }
    });
    if (!q.hit) return {};
    RaycastHit2D hit;
    hit.collider = q.hit->collider;
    hit.point = FromB2(q.point);
    hit.normal = {q.normal.x, q.normal.y};
    hit.distance = q.fraction * distance;
    return hit;
}

}  // namespace es::platform
