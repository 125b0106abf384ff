#include <gtest/gtest.h>

#include <map>
#include <string>

#include "progress/StoreKeys.h"
#include "spawning/Spawner.h"
#include "support/TestWorld.h"

using namespace es::game;
using namespace es::platform;
using es::test::TestWorld;

namespace {

TemplateRef Named(const std::string& name) {
    return MakeTemplate(name, [name](Scene& s) {
        GameObject* go = s.CreateObject(name);
        go->SetTag("Enemy");
        return go;
    });
}

struct SpawnerWorld {
    TestWorld world;
    Spawner* spawner = nullptr;

    explicit SpawnerWorld(int painful = 0, int fatal = 0) {
        if (painful) keys::Painful.Set(world.store(), painful);
        if (fatal) keys::Fatal.Set(world.store(), fatal);
        GameObject* point = world.Create("SpawnPoint");
        point->transform().SetPosition({100, 5, 0});
        spawner = point->AddComponent<Spawner>();
        TemplateRef WaveSpawner::*all[] = {
            &WaveSpawner::StarterKnight, &WaveSpawner::SimpleKnight, &WaveSpawner::AttackKnight,
            &WaveSpawner::TankKnight,    &WaveSpawner::RegenKnight,  &WaveSpawner::FastKnight,
            &WaveSpawner::MinerKnight,   &WaveSpawner::RangerKnight, &WaveSpawner::DarkKnight,
            &WaveSpawner::BloodyKnight,  &WaveSpawner::BatSimple,    &WaveSpawner::BatAttacker,
            &WaveSpawner::BatTank,       &WaveSpawner::GiantBat};
        const char* names[] = {"StarterKnight", "SimpleKnight", "AttackKnight", "TankKnight", "RegenKnight",
                               "FastKnight",    "MinerKnight",  "RangerKnight", "DarkKnight", "BloodyKnight",
                               "BatSimple",     "BatAttacker",  "BatTank",      "GiantBat"};
        for (size_t i = 0; i < std::size(all); ++i) spawner->*all[i] = Named(names[i]);
    }

    std::map<std::string, int> Counts() {
        std::map<std::string, int> out;
        for (GameObject* go : world.scene().FindGameObjectsWithTag("Enemy")) ++out[go->name()];
        return out;
    }
    int Total() { return static_cast<int>(world.scene().FindGameObjectsWithTag("Enemy").size()); }
};

TEST(Spawner, PaceFollowsTheDifficultyAndFatalWins) {
    struct Case {
        int painful, fatal, every;
    };
    for (Case c : {Case{0, 0, 10}, Case{1, 0, 7}, Case{0, 1, 5}, Case{1, 1, 5}}) {
        SpawnerWorld w(c.painful, c.fatal);
        w.spawner->SpawnEvery = 99;  // the authored value is replaced
        w.spawner->Spawn6Times = 1;
        w.world.Step();
        EXPECT_EQ(w.spawner->SpawnEvery, c.every);
        // One wave in the first frame; the next one exactly `every` seconds later.
        w.world.random().SetFallback(0.0f);
        int before = w.Total();
        w.world.StepSeconds(static_cast<float>(c.every) - 0.1f);
        EXPECT_EQ(w.Total(), before) << "painful " << c.painful << " fatal " << c.fatal;
        w.world.StepSeconds(0.2f);
        EXPECT_GT(w.Total(), before);
    }
}

TEST(Spawner, KindsRunInOrderAndStopWhenCountsRunOut) {
    SpawnerWorld w;
    w.spawner->Spawn1Times = 2;
    w.spawner->Spawn3Times = 1;
    w.world.random().SetFallback(0.0f);  // every roll of the kind-3 wave succeeds
    w.world.Step();
    EXPECT_EQ(w.Counts(), (std::map<std::string, int>{{"StarterKnight", 1}}));
    w.world.StepSeconds(10.05f);
    EXPECT_EQ(w.Counts()["StarterKnight"], 2);
    EXPECT_EQ(w.Total(), 2);
    w.world.StepSeconds(10.0f);
    EXPECT_EQ(w.Total(), 10);  // the eight templates of a kind-3 wave
    EXPECT_EQ(w.Counts()["BatTank"], 1);
    EXPECT_EQ(w.spawner->Spawn3Times, 0);
    w.world.StepSeconds(40.0f);
    EXPECT_EQ(w.Total(), 10);
}

TEST(Spawner, SpawnsAtThePointAsFreeObjects) {
    SpawnerWorld w;
    w.spawner->Spawn1Times = 1;
    w.world.Step();
    GameObject* knight = w.world.scene().Find("StarterKnight");
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->parent(), nullptr);
    EXPECT_EQ(knight->transform().position(), (Vec3{100, 5, 0}));
}

TEST(Spawner, ClockStandsStillWhileADarkKnightLives) {
    SpawnerWorld w;
    w.spawner->Timer = -1.0f;
    w.spawner->Spawn1Times = 5;
    GameObject* mark = w.world.Create("Mark");
    mark->SetTag("DarkKnightMark");
    w.world.StepSeconds(30.0f);
    EXPECT_EQ(w.Total(), 0);
    EXPECT_FLOAT_EQ(w.spawner->Timer, -1.0f);
    w.world.scene().Destroy(mark);
    w.world.StepSeconds(1.1f);
    EXPECT_EQ(w.Total(), 1);
}

TEST(Spawner, EveryTemplateOfAWaveGetsItsOwnRoll) {
    SpawnerWorld w;
    // Kind 4: eleven rolls; the giant bat (last) has 2 %.
    w.world.Script({0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.019f});
    w.spawner->Spawn7Types();
    EXPECT_EQ(w.Counts(), (std::map<std::string, int>{{"GiantBat", 1}}));
    w.world.Script({0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.99f, 0.02f});
    w.spawner->Spawn7Types();
    EXPECT_EQ(w.Total(), 1);  // 2 > 2.0 fails
    EXPECT_EQ(w.world.random().Overdrawn(), 0u);
    // A kind-1 wave is always exactly one starter knight, with no roll.
    size_t drawn = w.world.random().Drawn();
    w.spawner->SpawnOnlySimple();
    EXPECT_EQ(w.world.random().Drawn(), drawn);
}

TEST(StarterSpawner, KeepsItsAuthoredPace) {
    TestWorld world;
    keys::Fatal.Set(world.store(), 1);
    GameObject* point = world.Create("Starter");
    auto* s = point->AddComponent<StarterSpawner>();
    s->SpawnEvery = 3;
    s->Spawn1Times = 2;
    s->StarterKnight = Named("StarterKnight");
    world.Step();
    EXPECT_EQ(world.scene().FindGameObjectsWithTag("Enemy").size(), 1u);
    world.StepSeconds(3.05f);
    EXPECT_EQ(world.scene().FindGameObjectsWithTag("Enemy").size(), 2u);
    EXPECT_EQ(s->SpawnEvery, 3);
}

}  // namespace
