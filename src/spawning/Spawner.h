// Spawn points: release waves of enemies at a fixed pace. The designer sets per
// spawn point how many waves of each of six kinds come, from a single starter
// knight up to mixed waves; the last kind repeats for the rest of the level.
// While a dark knight lives the clock stands still. `Spawner` takes its pace
// from the difficulty; `StarterSpawner` keeps its authored pace.
#pragma once

#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"

namespace es::game {

/// What both spawners share: the wave clock, the counts and the six wave kinds.
class WaveSpawner : public platform::Behaviour {
  public:
    float Timer = 0.0f;
    platform::TemplateRef StarterKnight, SimpleKnight, AttackKnight, TankKnight, RegenKnight, FastKnight,
        MinerKnight, RangerKnight, DarkKnight, BloodyKnight, BatSimple, BatAttacker, BatTank, GiantBat;
    int SpawnEvery = 10;
    int Spawn1Times = 0;
    int Spawn2Times = 0;
    int Spawn3Times = 0;
    int Spawn4Times = 0;
    int Spawn5Times = 0;
    /// Kind 6 repeats while this is above 0; it is never counted down.
    int Spawn6Times = 0;

    void Update() override;

    // One wave of each kind.
    void SpawnOnlySimple();
    void Spawn3Types();
    void Spawn5Types();
    void Spawn7Types();
    void Spawn8Types();
    void Spawn9Types();

    static void Describe(platform::TypeBuilder& t);

  private:
    struct Roll {
        platform::TemplateRef WaveSpawner::*templ;
        float chance;
    };
    template <size_t N>
    void SpawnRolled(const Roll (&rolls)[N]);
    void SpawnOne(const platform::TemplateRef& templ);
};

class Spawner : public WaveSpawner {
    ES_COMPONENT(Spawner)
    int Painful = 0;
    int Fatal = 0;

    void Start() override;

    static void Describe(platform::TypeBuilder& t);
};

class StarterSpawner : public WaveSpawner {
    ES_COMPONENT(StarterSpawner)
    static void Describe(platform::TypeBuilder& t) { WaveSpawner::Describe(t); }
};

}  // namespace es::game
