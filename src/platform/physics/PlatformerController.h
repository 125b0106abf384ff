// The heroine's legs: walks her at `runSpeed` with the on-screen stick (or an
// autopilot's `moveInput`), jumps her with one upward force when she stands on
// ground, and keeps her facing the way she last walked by flipping her x scale.
// Other behaviours read `grounded` and `facingRight`.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"  // FindComponentOn, for Ref<...> fields of this type

namespace es::platform {

class Rigidbody2D;
class Collider2D;

class PlatformerController : public Behaviour {
    ES_COMPONENT(PlatformerController)
    static void Describe(TypeBuilder& t);

    PlatformerController();

    // ---- authored -------------------------------------------------------------
    /// Horizontal speed at full stick, units per second.
    float runSpeed = 40.0f;
    /// Upward force of a jump, acting for one physics step.
    float jumpForce = 10000.0f;
    /// Steer while in the air.
    bool airControl = true;
    /// Seconds the horizontal speed takes to settle on the stick's speed (0 = at once).
    float movementSmoothing = 0.05f;
    /// The probe point at her feet; when unset, the child "GroundCheck", else her
    /// own position plus `groundCheckOffset`.
    Ref<GameObject> groundCheck;
    Vec3 groundCheckOffset;
    float groundedRadius = 0.2f;
    /// Layers that count as ground (authored as a list of layer names).
    int whatIsGround = 0;
    /// Read the Input service's horizontal axis and "Jump" button.
    bool useInput = true;

    // ---- state other behaviours read or drive -------------------------------
    /// -1..1, added to the stick (an autopilot steers through this).
    float moveInput = 0.0f;
    /// A jump request; taken (and cleared) at the next physics step.
    bool jump = false;
    /// Standing on ground as of the last physics step.
    bool grounded = false;
    bool facingRight = true;

    /// Requests a jump (for buttons and scripts).
    void Jump();
    /// Turns her round: toggles `facingRight` and sets the x scale sign to match.
    void Flip();
    /// The horizontal input the next step will use, -1..1.
    float horizontalMove() const { return move_; }

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void ReadInput();
    void ProbeGround();
    Vec3 ProbePoint() const;
    void FaceScale();
    Ref<Rigidbody2D> rb_;
    float move_ = 0.0f;
    float smoothVelocity_ = 0.0f;
    uint64_t jumpFrame_ = ~uint64_t{0};
};

}  // namespace es::platform
