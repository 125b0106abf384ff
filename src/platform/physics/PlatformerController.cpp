/*
 * Turns stick, button and script input into horizontal velocity and jump force on a Rigidbody2D.
 * Update and FixedUpdate both gather input; FixedUpdate then probes for ground, steers and spends
 * the jump request, in that order, because steering and jumping depend on the fresh `grounded`.
 * Start has to come first, since it fetches the body the fixed step writes to. The `jump` flag is
 * the hand-over point: input and Jump() raise it, and the fixed step clears it.
 */
#include "platform/physics/PlatformerController.h"

#include <cmath>

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsLayers.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Input.h"

namespace es::platform {

namespace {

// Critically damped approach of `current` to `target` (the usual smooth-damp
// spring); `speed` carries the rate of change between calls.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps the division below finite when the time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x). With smoothTime 0.05 and dt 0.02, x is 0.8 and decay about 0.449, so a
    // start from rest at 0 towards 40 gives about 7.7 after one call.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0.0f) == (result > target)) {
        // The stored speed goes too, or the next call would carry on past the target.
        result = target;
        speed = 0.0f;
    }
    return result;
}

}  // namespace

PlatformerController::PlatformerController() : whatIsGround(PhysicsLayers::GetMask({"Ground"})) {}

void PlatformerController::Describe(TypeBuilder& t) {
    t.Field("runSpeed", &PlatformerController::runSpeed);
    t.Field("jumpForce", &PlatformerController::jumpForce);
    t.Field("airControl", &PlatformerController::airControl);
    t.Field("movementSmoothing", &PlatformerController::movementSmoothing);
    t.Field("groundCheck", &PlatformerController::groundCheck);
    t.Field("groundCheckOffset", &PlatformerController::groundCheckOffset);
    t.Field("groundedRadius", &PlatformerController::groundedRadius);
    t.Custom("whatIsGround", FieldKind::StringList, [](Component& c, const FieldValue& v) -> std::string {
        const auto* names = std::get_if<std::vector<std::string>>(&v);
        if (!names) return "expected a list of layer names";
        for (const std::string& n : *names)
            if (PhysicsLayers::NameToLayer(n) < 0) return "no physics layer named \"" + n + "\"";
        // Reached once all names have resolved, so a rejected list leaves the previous mask in
        // place.
        static_cast<PlatformerController&>(c).whatIsGround = PhysicsLayers::GetMask(*names);
        return {};
    });
    t.Field("useInput", &PlatformerController::useInput);
    t.Field("facingRight", &PlatformerController::facingRight);
    t.Op("Jump", &PlatformerController::Jump);
    t.Op("Flip", &PlatformerController::Flip);
}

void PlatformerController::Start() {
    rb_ = GetComponent<Rigidbody2D>();
    if (!groundCheck) groundCheck = gameObject().FindChild("GroundCheck");
    // Applies the authored `facingRight` to the scale before the first step.
    FaceScale();
}

void PlatformerController::Jump() {
    jump = true;
}

void PlatformerController::Flip() {
    facingRight = !facingRight;
    FaceScale();
}

void PlatformerController::FaceScale() {
    Vec3 s = transform().localScale();
    // Taking the magnitude first makes repeated calls harmless: a scale of -2 becomes 2 facing
    // right and -2 facing left.
    float x = std::fabs(s.x);
    s.x = facingRight ? x : -x;
    transform().SetLocalScale(s);
}

void PlatformerController::ReadInput() {
    float stick = 0.0f;
    if (useInput) {
        Input& input = engine().Get<Input>();
        stick = input.horizontal();
        // A press lasts one frame: take it in whichever of the two passes sees it first.
        uint64_t frame = time().frameCount;
        // `jump` is raised here but not lowered, so a press seen in Update waits for the next
        // fixed step.
        if (input.GetButtonDown("Jump") && frame != jumpFrame_) {
            jump = true;
            jumpFrame_ = frame;
        }
    }
    // Stick 0.8 plus `moveInput` 0.5 clamps to 1, so both together cannot exceed `runSpeed`.
    move_ = Clamp(stick + moveInput, -1.0f, 1.0f);
}

void PlatformerController::Update() {
    ReadInput();
}

Vec3 PlatformerController::ProbePoint() const {
    if (GameObject* probe = groundCheck.get()) return probe->transform().position();
    return transform().position() + groundCheckOffset;
}

void PlatformerController::ProbeGround() {
    Vec3 at = ProbePoint();
    // Ground is what she can stand on: triggers do not count, nor do her own colliders.
    grounded = scene().physics().AnyOverlapCircle(at.xy(), groundedRadius, whatIsGround, false, &gameObject(),
                                                  rb_.get());
}

void PlatformerController::FixedUpdate() {
    ReadInput();
    ProbeGround();
    Rigidbody2D* rb = rb_.get();
    if (!rb) {
        // Without a body the request is dropped rather than left pending.
        jump = false;
        return;
    }
    if (grounded || airControl) {
        float target = move_ * runSpeed;
        float dt = time().fixedDeltaTime;
        if (movementSmoothing > 0.0f)
            rb->velocity.x = SmoothDamp(rb->velocity.x, target, smoothVelocity_, movementSmoothing, dt);
        else
            rb->velocity.x = target;
        if (move_ > 0.0f && !facingRight)
            Flip();
        else if (move_ < 0.0f && facingRight)
            Flip();
    }
    if (jump && grounded) {
        // Other behaviours see her airborne at once, before the next probe.
        grounded = false;
        rb->AddForce({0.0f, jumpForce});
    }
    // A request made in mid-air is discarded too, not saved for the landing.
    jump = false;
}

ES_REGISTER(PlatformerController)

}  // namespace es::platform
