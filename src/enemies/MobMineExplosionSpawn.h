// Mines that enemies lay. `MobMineExplosionSpawn` bursts when the heroine runs
// into it (or her dive lands on it); `MobConMineExplosionSpawn`, laid by a
// mind-controlled enemy, bursts on enemies instead. Either can hold up to three
// charges when the enemies have grown strong, and either bursts by itself two
// minutes after it was laid, so a field of mines never stays for good.
#pragma once

#include <string_view>

#include "platform/core/Census.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"

namespace es::game {

/// What the two mines share: the charges, their regrowth and the bursts.
class EnemyMine : public platform::Behaviour {
  public:
    /// From this growth factor on, every mine has charges.
    static constexpr float kChargedFromCoefficient = 75.0f;
    static constexpr int kMaxCharges = 3;
    /// A charge grows back every this many seconds, while the chain runs.
    static constexpr float kChargeEvery = 5.0f;
    /// A mine bursts by itself this long after it was laid.
    static constexpr float kLifeTime = 120.0f;

    platform::TemplateRef Explosion;
    /// Where the burst appears.
    platform::Ref<platform::GameObject> ExplosionSpawnPoint;
    /// The mine has charges and survives up to that many bursts.
    bool ThreeMines = false;
    int Charges = 3;

    void OnCollisionEnter2D(const platform::Collision2D& collision) override;

    // ---- delayed calls ----
    void GenerateCharge();
    void Destroy();

    static void Describe(platform::TypeBuilder& t);

  protected:
    /// Turns on the charges for strong enemies and starts their regrowth.
    void StartCharges();
    /// What sets the mine off: the tag of the object that runs into it.
    virtual std::string_view victimTag() const = 0;
    /// Whether the heroine's dive ("Ulta") bursts the mine whatever its charges.
    virtual bool burstsOnDive() const = 0;

  private:
    void Burst();
};

class MobMineExplosionSpawn : public EnemyMine {
    ES_COMPONENT(MobMineExplosionSpawn)
    void Start() override;
    static void Describe(platform::TypeBuilder& t) { EnemyMine::Describe(t); }

    /// Whether no such mine is alive (the pilot then has none to look for).
    static bool NoneAlive() { return platform::Census<MobMineExplosionSpawn>::None(); }

  protected:
    std::string_view victimTag() const override { return "Player"; }
    bool burstsOnDive() const override { return true; }

  private:
    platform::Census<MobMineExplosionSpawn> census_;
};

class MobConMineExplosionSpawn : public EnemyMine {
    ES_COMPONENT(MobConMineExplosionSpawn)
    void Start() override;
    static void Describe(platform::TypeBuilder& t) { EnemyMine::Describe(t); }

  protected:
    std::string_view victimTag() const override { return "Enemy"; }
    bool burstsOnDive() const override { return false; }
};

}  // namespace es::game
