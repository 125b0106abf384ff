/*
 * Turns what the scene's objects do into a pose and a time per sprite, and blends pose keys into a
 * part's place at that time. Observe walks the active objects once a frame and steps one track per
 * sprite: trigger counts, health and sideways speed choose a one-shot rule or a held rule, and a
 * one-shot covers the held rule while it plays. View only reads the tracks, so Observe must have
 * run before it. Tracks are keyed by the sprite's address and stamped with a pass number, which is
 * how stale ones are found and dropped.
 */
#include "frontend/PoseTracker.h"

#include <algorithm>
#include <cmath>

#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "platform/presentation/Animator.h"
#include "platform/presentation/Rendering.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "progress/Levels.h"

namespace es::frontend {

using platform::Animator;
using platform::GameObject;
using platform::SpriteRenderer;

namespace {

// Blends the two keys around `time` linearly, field by field; the keys must be in rising order of
// t. Time wraps in a looping pose (length 0.8, time 2.0 gives 0.4) and is clamped in a one-shot.
// Without keys the result is a default PartKey.
PartKey Sample(const ArtPose& pose, const std::vector<PartKey>& keys, float time) {
    if (keys.empty()) return {};
    float t = time;
    if (pose.loop)
        t = std::fmod(std::max(t, 0.0f), pose.length);
    else
        t = std::clamp(t, 0.0f, pose.length);
    if (t <= keys.front().t) return keys.front();
    if (t >= keys.back().t) {
        // A loop closes on its first key; a one-shot stays on its last.
        if (!pose.loop || keys.size() == 1) return keys.back();
        const PartKey& a = keys.back();
        const PartKey& b = keys.front();
        // The gap from the last key over the end of the loop to the first key. With length 1.0, a
        // last key at 0.75 and a first key at 0, the span is 0.25, and t = 0.875 lies halfway.
        const float span = pose.length - a.t + b.t;
        const float k = span > 0.0f ? (t - a.t) / span : 0.0f;
        PartKey r;
        r.t = t;
        r.x = a.x + (b.x - a.x) * k;
        r.y = a.y + (b.y - a.y) * k;
        r.angle = a.angle + (b.angle - a.angle) * k;
        r.sx = a.sx + (b.sx - a.sx) * k;
        r.sy = a.sy + (b.sy - a.sy) * k;
        r.alpha = a.alpha + (b.alpha - a.alpha) * k;
        return r;
    }
    // The checks above leave t strictly between the first and last key, so i stops inside the list
    // with a key on either side. For keys at 0, 0.2 and 0.6 and t = 0.5, i is 2 and k is 0.75.
    size_t i = 1;
    while (i < keys.size() && keys[i].t < t) ++i;
    const PartKey& a = keys[i - 1];
    const PartKey& b = keys[i];
    const float k = b.t > a.t ? (t - a.t) / (b.t - a.t) : 1.0f;
    PartKey r;
    r.t = t;
    r.x = a.x + (b.x - a.x) * k;
    r.y = a.y + (b.y - a.y) * k;
    r.angle = a.angle + (b.angle - a.angle) * k;
    r.sx = a.sx + (b.sx - a.sx) * k;
    r.sy = a.sy + (b.sy - a.sy) * k;
    r.alpha = a.alpha + (b.alpha - a.alpha) * k;
    return r;
}

}  // namespace

PartKey SamplePose(const ArtPose& pose, size_t part, float time) {
    // A pose may have fewer key lists than the look has parts; the rest get a default PartKey.
    if (part >= pose.keys.size()) return {};
    return Sample(pose, pose.keys[part], time);
}

PartKey SampleRoot(const ArtPose& pose, float time) {
    return Sample(pose, pose.rootKeys, time);
}

namespace {

// The health behind a hit pose: an enemy's or the heroine's.
float HealthOf(const GameObject& object) {
    if (auto* e = object.GetComponent<game::EnemyHealth>()) return e->currenthealth;
    if (auto* d = object.GetComponent<game::Damage>()) return d->currenthealth;
    // A negative value marks an object with neither component; Step tests for it before it looks
    // for a hit.
    return -1.0f;
}

}  // namespace

void PoseTracker::Observe(const platform::Scene& scene) {
    const platform::Time& time = scene.time();
    // The drawer calls this on each Draw, so a repeat within a frame must not advance any timer.
    if (&scene == scene_ && time.frameCount == lastFrame_) return;
    float dt = 0.0f;
    if (&scene == scene_ && lastTime_ >= 0.0) dt = static_cast<float>(time.time - lastTime_);
    // A clock that steps back counts as no time, and a stall of two seconds counts as a quarter,
    // so timers do not leap.
    dt = std::clamp(dt, 0.0f, 0.25f);
    if (&scene != scene_) {
        // The tracks are keyed by sprites of the previous scene and mean nothing here. The -1
        // values mark "not read yet", so the first shake count and level seen become baselines
        // instead of setting off a shake or a flash.
        tracks_.clear();
        shakeCount_ = -1;
        level_ = -1;
        shake_ = 0.0f;
        levelFlash_ = 0.0f;
    }
    scene_ = &scene;
    lastTime_ = time.time;
    lastFrame_ = time.frameCount;
    ++pass_;

    for (const GameObject* root : scene.roots()) Visit(*root, dt);
    // A track without this pass's stamp belongs to a sprite that is gone, inactive or no longer
    // has a living look. It must go, or a new sprite at the same address would inherit it. Pinned
    // tracks are never stamped, hence the exception.
    for (auto it = tracks_.begin(); it != tracks_.end();)
        it = it->second.seen == pass_ || it->second.pinned ? std::next(it) : tracks_.erase(it);

    // The camera shakes for a while after each "shake".
    shake_ = std::max(0.0f, shake_ - dt);
    shakePhase_ += dt;
    if (const GameObject* camera = scene.Find("Main Camera"))
        if (const auto* anim = camera->GetComponent<Animator>()) {
            const int count = anim->TriggerCount("shake");
            // A new trigger refills the timer to its full 0.3 seconds; it does not add to what is
            // left.
            if (shakeCount_ >= 0 && count > shakeCount_) shake_ = kShakeSeconds;
            shakeCount_ = count;
        }

    levelFlash_ = std::max(0.0f, levelFlash_ - dt);
    if (const GameObject* heroine = scene.Find("Character"))
        if (const auto* levels = heroine->GetComponent<game::Levels>()) {
            // Going from -1 to level 5 only records the level; going from 5 to 6 flashes.
            if (level_ > 0 && levels->lvl > level_) levelFlash_ = kLevelFlashSeconds;
            level_ = levels->lvl;
        }
}

// Walks the tree depth first. An inactive object ends its branch, so its sprite and those below it
// lose their stamps and then their tracks.
void PoseTracker::Visit(const GameObject& object, float dt) {
    if (!object.activeInHierarchy()) return;
    if (const auto* sprite = object.GetComponent<SpriteRenderer>())
        if (const ArtLook* look = catalog_.FindLook(sprite->sprite); look && look->Lives()) {
            auto [it, fresh] = tracks_.try_emplace(sprite);
            Track& track = it->second;
            if (track.pinned) return;
            // A sprite whose name now leads to another look starts over, because rule indices and
            // trigger counts belong to the old look's list.
            if (track.look != look) {
                track = Track{};
                track.look = look;
                fresh = true;
            }
            track.seen = pass_;
            Step(track, object, dt, fresh);
        }
    for (const GameObject* child : object.children()) Visit(*child, dt);
}

// Advances one track: motion first, then timers, then the one-shot, then the held rule. Pose times
// run on dt scaled by the animator's speed, while the hit flash and the motion use dt itself.
void PoseTracker::Step(Track& track, const GameObject& object, float dt, bool fresh) {
    const ArtLook& look = *track.look;
    const Animator* anim = object.GetComponent<Animator>();
    const float speed = anim ? std::max(anim->speed, 0.0f) : 1.0f;
    const float step = dt * speed;
    track.triggerCounts.resize(look.rules.size(), 0);

    const float x = object.transform().position().x;
    const float health = HealthOf(object);
    if (fresh) {
        // What was fired before the object was first seen is not played again.
        for (size_t i = 0; i < look.rules.size(); ++i)
            if (look.rules[i].cause == PoseCause::Trigger && anim)
                track.triggerCounts[i] = anim->TriggerCount(look.rules[i].param);
        track.health = health;
        track.lastX = x;
    }
    // With no time passed the old speed is kept, so a paused walker stays in its walking pose.
    // Moving 0.1 units in 0.02 seconds is 5 units a second, above the threshold of 4.
    if (dt > 0.0f) track.speedX = (x - track.lastX) / dt;
    track.lastX = x;
    // Between the two thresholds the heading stays, so an object that stops keeps facing the way
    // it went.
    if (track.speedX < -kMovingSpeed) track.heading = -1.0f;
    if (track.speedX > kMovingSpeed) track.heading = 1.0f;

    track.shotTime += step;
    track.heldTime += step;
    track.flash = std::max(0.0f, track.flash - dt / kFlashSeconds);
    const float pulse = speed > 1.01f ? 1.0f : 0.0f;
    track.enraged = pulse;

    // One-shots fired this frame: the first rule in the list wins among them.
    const bool hurt = health >= 0.0f && track.health >= 0.0f && health < track.health - 1e-4f;
    // The comparison above needs last frame's value, so it is replaced only now. Healing, a drop
    // of 0.0001 or less, and a missing health on either side are not hits.
    track.health = health;
    if (hurt) track.flash = 1.0f;
    int fired = -1;
    // The loop goes on after a rule has fired, so that every trigger count is brought up to date;
    // otherwise a lower rule would fire late, on the next frame.
    for (size_t i = 0; i < look.rules.size(); ++i) {
        const PoseRule& rule = look.rules[i];
        bool now = false;
        if (rule.cause == PoseCause::Trigger && anim) {
            const int count = anim->TriggerCount(rule.param);
            now = count > track.triggerCounts[i];
            track.triggerCounts[i] = count;
        } else if (rule.cause == PoseCause::Hurt) {
            now = hurt;
        }
        if (now && fired < 0) fired = static_cast<int>(i);
    }
    // A one-shot plays for its length; the death pose stays until something earlier
    // in the list (a revive) replaces it.
    auto ended = [&](int shot, float time) {
        const PoseRule& rule = look.rules[static_cast<size_t>(shot)];
        return rule.pose != "death" && time >= look.poses[static_cast<size_t>(rule.poseIndex)].length;
    };
    // An ended shot is cleared before the new one is weighed, so it cannot block a rule further
    // down. While rule 2 plays, rule 1 replaces it and rule 2 restarts it, but rule 3 is dropped,
    // its count already taken.
    if (track.shot >= 0 && ended(track.shot, track.shotTime)) track.shot = -1;
    if (fired >= 0 && (track.shot < 0 || fired <= track.shot)) {
        track.shot = fired;
        track.shotTime = 0.0f;
    }

    int held = -1;
    // The first rule that holds wins, so the list's order is the priority here too.
    for (size_t i = 0; i < look.rules.size() && held < 0; ++i) {
        const PoseRule& rule = look.rules[i];
        if (rule.cause == PoseCause::Bool && anim && anim->GetBool(rule.param)) held = static_cast<int>(i);
        if (rule.cause == PoseCause::Moving && std::abs(track.speedX) > kMovingSpeed)
            held = static_cast<int>(i);
    }
    if (held != track.held) {
        // Two rules can lead to the same pose; passing from one to the other keeps the time, so
        // the animation does not jump back to its start.
        const bool samePose = held >= 0 && track.held >= 0 &&
                              look.rules[static_cast<size_t>(held)].poseIndex ==
                                  look.rules[static_cast<size_t>(track.held)].poseIndex;
        if (!samePose) track.heldTime = 0.0f;
        track.held = held;
    }
    // A held state listed before the one-shot ends it (dying ends a strike).
    if (track.shot >= 0 && track.held >= 0 && track.held < track.shot) track.shot = -1;
}

// The one-shot comes first, then the held rule, then pose 0 as the idle pose. A sprite without a
// track still gets its look from the catalogue, at pose 0 and time 0.
PoseView PoseTracker::View(const SpriteRenderer& sprite) const {
    PoseView v;
    auto it = tracks_.find(&sprite);
    if (it == tracks_.end()) {
        v.look = catalog_.FindLook(sprite.sprite);
        return v;
    }
    const Track& t = it->second;
    v.look = t.look;
    v.flash = t.flash;
    v.enraged = t.enraged;
    v.heading = t.heading;
    if (t.shot >= 0) {
        v.pose = t.look->rules[static_cast<size_t>(t.shot)].poseIndex;
        v.time = t.shotTime;
    } else if (t.held >= 0) {
        v.pose = t.look->rules[static_cast<size_t>(t.held)].poseIndex;
        v.time = t.heldTime;
    } else {
        v.pose = 0;
        v.time = t.heldTime;
    }
    if (t.pinned)
        if (auto p = pinnedPose_.find(&sprite); p != pinnedPose_.end()) v.pose = p->second;
    return v;
}

// The track keeps a pointer to `look`, which must outlive it. With no shot and no held rule, View
// takes its time from heldTime and then puts in the pose stored in pinnedPose_. Visit does not
// step pinned tracks, so the moment stands still.
void PoseTracker::Pin(const SpriteRenderer& sprite, const ArtLook& look, int pose, float time) {
    Track& track = tracks_[&sprite];
    track = Track{};
    track.look = &look;
    track.pinned = true;
    // A pinned track shows its pose through a held rule of its own.
    track.held = -1;
    track.heldTime = time;
    pinnedPose_[&sprite] = pose;
}

platform::Vec2 PoseTracker::CameraShake() const {
    if (shake_ <= 0.0f) return {};
    // The swing shrinks in a straight line with the time left: at 0.15 of 0.3 seconds it reaches
    // at most 0.6 units sideways and 0.36 up or down.
    const float k = shake_ / kShakeSeconds * kShakeAmplitude;
    // Two unrelated wobbles, so the shake does not move along one line.
    return {std::sin(shakePhase_ * 71.0f) * k, std::sin(shakePhase_ * 53.0f + 1.3f) * k * 0.6f};
}

float PoseTracker::LevelUpFlash() const {
    return levelFlash_ / kLevelFlashSeconds;
}

}  // namespace es::frontend
