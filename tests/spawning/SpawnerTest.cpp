#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/SceneLoader.h"
#include "platform/scene/Engine.h"
#include "platform/services/Random.h"
#include "platform/store/ProgressStore.h"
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

// The whole roll table of every mixed wave: each template's chance is checked
// half a point below (it comes) and half a point above (it does not), with
// every other roll of the wave failing, so any changed chance, a swapped
// template or a reordered row fails here.
struct WaveRow {
    const char* templ;
    float chance;
};
struct WaveTable {
    void (WaveSpawner::*op)();
    const char* name;
    std::vector<WaveRow> rows;
};

TEST(Spawner, EachMixedWaveRollsItsWholeTableInOrder) {
    const WaveTable tables[] = {
        {&WaveSpawner::Spawn3Types,
         "Spawn3Types",
         {{"SimpleKnight", 33}, {"AttackKnight", 33}, {"TankKnight", 33}, {"BatSimple", 33}}},
        {&WaveSpawner::Spawn5Types,
         "Spawn5Types",
         {{"SimpleKnight", 20},
          {"AttackKnight", 20},
          {"TankKnight", 20},
          {"RegenKnight", 20},
          {"FastKnight", 20},
          {"BatSimple", 50},
          {"BatAttacker", 25},
          {"BatTank", 25}}},
        {&WaveSpawner::Spawn7Types,
         "Spawn7Types",
         {{"SimpleKnight", 18},
          {"AttackKnight", 18},
          {"TankKnight", 18},
          {"RegenKnight", 18},
          {"FastKnight", 18},
          {"RangerKnight", 10},
          {"MinerKnight", 10},
          {"BatSimple", 40},
          {"BatAttacker", 40},
          {"BatTank", 40},
          {"GiantBat", 2}}},
        {&WaveSpawner::Spawn8Types,
         "Spawn8Types",
         {{"SimpleKnight", 13},
          {"AttackKnight", 13},
          {"TankKnight", 13},
          {"RegenKnight", 13},
          {"FastKnight", 13},
          {"RangerKnight", 13},
          {"MinerKnight", 13},
          {"DarkKnight", 7},
          {"BatSimple", 66},
          {"BatAttacker", 66},
          {"BatTank", 66},
          {"GiantBat", 4}}},
        {&WaveSpawner::Spawn9Types,
         "Spawn9Types",
         {{"SimpleKnight", 15},
          {"AttackKnight", 15},
          {"TankKnight", 15},
          {"RegenKnight", 15},
          {"FastKnight", 25},
          {"RangerKnight", 25},
          {"MinerKnight", 15},
          {"DarkKnight", 8},
          {"BloodyKnight", 15},
          {"BatSimple", 66},
          {"BatAttacker", 66},
          {"BatTank", 66},
          {"GiantBat", 6}}},
    };
    for (const WaveTable& table : tables) {
        for (size_t row = 0; row < table.rows.size(); ++row) {
            for (float offset : {-0.5f, 0.5f}) {
                SpawnerWorld w;
                std::vector<float> rolls(table.rows.size(), 0.999f);
                rolls[row] = (table.rows[row].chance + offset) / 100.0f;
                w.world.Script(rolls);
                (w.spawner->*table.op)();
                const bool comes = offset < 0;
                EXPECT_EQ(w.Counts(), comes ? (std::map<std::string, int>{{table.rows[row].templ, 1}})
                                            : (std::map<std::string, int>{}))
                    << table.name << " row " << row << " (" << table.rows[row].templ << ") at "
                    << table.rows[row].chance + offset;
                EXPECT_EQ(w.world.random().Drawn(), table.rows.size()) << table.name;
                EXPECT_EQ(w.world.random().Overdrawn(), 0u) << table.name;
            }
        }
    }
}

// The authored starting clock is the delay before the first wave: a value at or
// above 0 releases it in the first frame, a negative one that many seconds later.
TEST(Spawner, AuthoredClockIsTheDelayBeforeTheFirstWave) {
    struct Case {
        float timer;
        float firstWaveAfter;  // seconds of play, 0 = in the first frame
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{3.0f, 0.0f}, Case{-2.0f, 2.0f}, Case{-10.0f, 10.0f}}) {
        SpawnerWorld w;
        w.spawner->Timer = c.timer;
        w.spawner->Spawn1Times = 3;
        w.world.Step();
        if (c.firstWaveAfter == 0.0f) {
            EXPECT_EQ(w.Total(), 1) << "timer " << c.timer;
            // The wave discards the time beyond 0: the next one is a full interval later.
            w.world.StepSeconds(9.9f);
            EXPECT_EQ(w.Total(), 1) << "timer " << c.timer;
            w.world.StepSeconds(0.2f);
            EXPECT_EQ(w.Total(), 2) << "timer " << c.timer;
        } else {
            EXPECT_EQ(w.Total(), 0) << "timer " << c.timer;
            w.world.StepSeconds(c.firstWaveAfter - 0.1f);
            EXPECT_EQ(w.Total(), 0) << "timer " << c.timer;
            w.world.StepSeconds(0.2f);
            EXPECT_EQ(w.Total(), 1) << "timer " << c.timer;
        }
    }
}

// Kind 6 repeats without end and its count is never used up.
TEST(Spawner, LastKindRepeatsWithoutUsingItsCount) {
    SpawnerWorld w;
    w.spawner->Spawn5Times = 1;
    w.spawner->Spawn6Times = 1;
    w.world.random().SetFallback(0.999f);  // empty waves: only the clock matters
    w.world.Step();
    EXPECT_EQ(w.spawner->Spawn5Times, 0);
    w.world.StepSeconds(55.0f);
    EXPECT_EQ(w.spawner->Spawn6Times, 1);
    // One kind-5 wave (12 rolls) then a kind-6 wave (13 rolls) every 10 s.
    EXPECT_EQ(w.world.random().Drawn(), 12u + 5u * 13u);
}

// The battle's own spawn points, as authored: each one's first single knight
// comes after its authored delay, and every later kind starts exactly when the
// earlier kinds' waves have run out at the difficulty's pace.
TEST(Spawner, BattleSpawnPointsReleaseTheirAuthoredPlanOnTime) {
    struct Plan {
        float timer;
        int counts[6];
    };
    std::vector<Plan> plans;
    {
        Engine engine(ProgressStore::InMemory(), std::make_unique<SeededRandom>(1));
        SceneLoadResult loaded = SceneLoader(engine).LoadBuildIndex(1);
        for (const std::string& e : loaded.errors) ADD_FAILURE() << e;
        ASSERT_TRUE(loaded.scene);
        engine.SetScene(std::move(loaded.scene));
        for (const Spawner* sp : engine.scene()->FindObjectsOfType<Spawner>())
            plans.push_back({sp->Timer,
                             {sp->Spawn1Times, sp->Spawn2Times, sp->Spawn3Times, sp->Spawn4Times,
                              sp->Spawn5Times, sp->Spawn6Times}});
    }
    ASSERT_GE(plans.size(), 2u);
    struct Difficulty {
        int painful, fatal;
        float every;
    };
    for (Difficulty d : {Difficulty{0, 0, 10}, Difficulty{1, 0, 7}, Difficulty{0, 1, 5}}) {
        for (const Plan& plan : plans) {
            SCOPED_TRACE(testing::Message() << "timer " << plan.timer << " every " << d.every);
            SpawnerWorld w(d.painful, d.fatal);
            w.world.random().SetFallback(0.999f);  // empty mixed waves: only the clock matters
            w.spawner->Timer = plan.timer;
            int WaveSpawner::*fields[] = {&WaveSpawner::Spawn1Times, &WaveSpawner::Spawn2Times,
                                          &WaveSpawner::Spawn3Times, &WaveSpawner::Spawn4Times,
                                          &WaveSpawner::Spawn5Times, &WaveSpawner::Spawn6Times};
            for (int k = 0; k < 6; ++k) w.spawner->*fields[k] = plan.counts[k];
            // Waves released so far, read from the counts (kind 6 never counts down,
            // so stop at the first kind-6 wave).
            auto released = [&] {
                int n = 0;
                for (int k = 0; k < 5; ++k) n += plan.counts[k] - w.spawner->*fields[k];
                return n;
            };
            int wavesBeforeSix = 0;
            for (int k = 0; k < 5; ++k) wavesBeforeSix += plan.counts[k];
            // The frame of each release; the clock discards what ran past 0, so a
            // gap may be one frame longer than the pace but never shorter.
            std::vector<int> releasedAt;
            const int firstFrame = static_cast<int>(std::lround(std::max(0.0f, -plan.timer) * 60.0f));
            const int gap = static_cast<int>(std::lround(d.every * 60.0f));
            const int lastFrame = firstFrame + (wavesBeforeSix + 1) * (gap + 1) + 60;
            for (int frame = 1; frame <= lastFrame && static_cast<int>(releasedAt.size()) < wavesBeforeSix;
                 ++frame) {
                w.world.Step();
                while (static_cast<int>(releasedAt.size()) < released()) releasedAt.push_back(frame);
            }
            ASSERT_EQ(static_cast<int>(releasedAt.size()), wavesBeforeSix);
            EXPECT_NEAR(releasedAt[0], std::max(firstFrame, 1), 1);
            for (size_t i = 1; i < releasedAt.size(); ++i) {
                EXPECT_GE(releasedAt[i] - releasedAt[i - 1], gap) << "wave " << i;
                EXPECT_LE(releasedAt[i] - releasedAt[i - 1], gap + 1) << "wave " << i;
            }
            // The kinds ran in order: at the end only the endless kind is left.
            for (int k = 0; k < 5; ++k) EXPECT_EQ(w.spawner->*fields[k], 0) << "kind " << k + 1;
        }
    }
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
