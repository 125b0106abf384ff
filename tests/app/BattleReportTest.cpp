// The battle report counts what happened between frames: waves, enemies by
// kind, kills with their experience, the heroine's deaths and how long she
// lasted, across new battles.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/BattleReport.h"
#include "combat/CombatLog.h"
#include "combat/Damage.h"
#include "combat/EnemyHealth.h"
#include "progress/StoreKeys.h"
#include "spawning/Spawner.h"
#include "support/GameFixtures.h"

using namespace es::platform;
using es::app::BattleReport;
using es::test::TestWorld;

namespace {

// A small world built by hand: a heroine made from the stored values and a report that sees the
// scene only when Run lets it look. Each test adds its own spawn points and enemies, and writes to
// fields such as currenthealth directly to bring about a death.
class BattleReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is filled before the heroine is created, so health and level are there
        // whenever her component comes to read them. The level 3 is what startLevel() and the
        // progress line give back later.
        world.store().SetFloat("BaseHealth", 50.0f);
        world.store().SetInt("lvl", 3);
        heroine = world.Create("Character")->AddComponent<es::game::Damage>();
    }

    // Sets up a spawn point that sends one knight a second, `waves` times. The name put on the
    // template is the key under which the report lists the enemy in kinds().
    es::game::StarterSpawner* AddSpawner(int waves, const char* kind = "StarterKnight") {
        auto* s = world.Create("SpawnPoint")->AddComponent<es::game::StarterSpawner>();
        s->SpawnEvery = 1;
        s->Spawn1Times = waves;
        es::test::KnightValues v;
        v.name = kind;
        v.withFeedback = false;
        s->StarterKnight = es::test::KnightTemplate(v);
        return s;
    }

    /// Runs frames, letting the report look between them as the sim does. What the
    /// test built comes to life first, as a loaded scene does before the sim looks.
    void Run(int frames) {
        world.scene().SpawnAll();
        for (int i = 0; i < frames; ++i) {
            report.Observe(world.engine());
            world.Step();
        }
        // One more look after the last step: without it, whatever that step changed would stay
        // unseen until the next Run. So n frames give n + 1 looks.
        report.Observe(world.engine());
    }

    // Asks the scene afresh on each call, so a list from before a death is not used after it.
    std::vector<es::game::EnemyHealth*> Enemies() {
        return world.scene().FindObjectsOfType<es::game::EnemyHealth>();
    }

    TestWorld world;
    BattleReport report;
    // Owned by the scene, not by the fixture. A test that sets a new scene must point this at the
    // new heroine before using it again.
    es::game::Damage* heroine = nullptr;
};

TEST_F(BattleReportTest, CountsTheWavesAndTheEnemiesTheyBringByKind) {
    AddSpawner(3);
    // Four seconds for three waves, which come at about 0, 1 and 2 seconds; the spare time would
    // show a fourth.
    Run(60 * 4);
    EXPECT_EQ(report.waves(), 3);
    EXPECT_EQ(report.created(), 3);
    // Checked first, because at() throws on a kind that is not in the map.
    ASSERT_EQ(report.kinds().count("StarterKnight"), 1u);
    EXPECT_EQ(report.kinds().at("StarterKnight").created, 3);
    EXPECT_EQ(report.killed(), 0);
    EXPECT_EQ(report.battles(), 1);
    EXPECT_EQ(report.startLevel(), 3);
}

TEST_F(BattleReportTest, CountsAKillAndItsExperienceOnce) {
    AddSpawner(1, "TankKnight");
    // Five frames are enough for the first wave, which comes at once.
    Run(5);
    ASSERT_EQ(Enemies().size(), 1u);
    Enemies()[0]->currenthealth = 0.0f;
    Run(60);
    EXPECT_EQ(report.killed(), 1);
    EXPECT_EQ(report.kinds().at("TankKnight").killed, 1);
    EXPECT_DOUBLE_EQ(report.experience(), 5.0);
    // Another second of looks after the death must not count the same kill again.
    Run(60);
    EXPECT_EQ(report.killed(), 1);
    EXPECT_EQ(report.created(), 1) << "a dying enemy is not a new one";
}

// Two bosses are placed by hand beside one knight from the spawn point, so the totals and the boss
// counts differ and cannot be mixed up unseen.
TEST_F(BattleReportTest, CountsTheBossesThatCameAndThoseSheFelled) {
    AddSpawner(1);
    auto boss = [&](const char* name) {
        es::test::KnightValues v;
        v.name = name;
        v.withFeedback = false;
        GameObject* go = world.scene().Instantiate(es::test::KnightTemplate(v), {}, {});
        auto* health = go->GetComponent<es::game::EnemyHealth>();
        // Set before Run, so the report's first look already finds the mark of a boss on it.
        health->BossSound = true;
        return health;
    };
    es::game::EnemyHealth* warden = boss("BossKnight");
    boss("BossPyre");
    Run(90);
    EXPECT_EQ(report.bossesMet(), 2);
    EXPECT_EQ(report.bossesKilled(), 0);
    EXPECT_EQ(report.created(), 3) << "the knight of the wave is no boss";
    warden->currenthealth = 0.0f;
    // The knight of the wave falls together with the warden while the other boss lives: two kills,
    // of which one is a boss.
    for (es::game::EnemyHealth* e : Enemies())
        if (!e->BossSound) e->currenthealth = 0.0f;
    Run(30);
    EXPECT_EQ(report.killed(), 2);
    EXPECT_EQ(report.bossesKilled(), 1);
    nlohmann::ordered_json summary;
    report.Report(world.engine(), summary, true);
    EXPECT_EQ(summary["battle"]["bossesMet"], 2);
    EXPECT_EQ(summary["battle"]["bossesKilled"], 1);
}

TEST_F(BattleReportTest, AnEnemyCountsOnceAMarkerLeadsToItWhateverHappensToTheMarkersBetweenLooks) {
    // A spawn point without waves, so the enemies counted are the three placed by hand.
    AddSpawner(0);
    auto knight = [&](const char* name) {
        es::test::KnightValues v;
        v.name = name;
        v.withFeedback = false;
        return world.scene().Instantiate(es::test::KnightTemplate(v), {}, {});
    };
    GameObject* a = knight("KnightA");
    GameObject* b = knight("KnightB");
    GameObject* c = knight("KnightC");
    // The markers are kept as pointers because later steps move them to other parents, where a
    // search under A or B would no longer find them.
    GameObject* markerA = a->FindChild("AliveIndicator");
    GameObject* markerB = b->FindChild("AliveIndicator");
    c->FindChild("AliveIndicator")->SetActive(false);  // C carries no live marker
    // Gives 0 for a kind the report has not met, where at() alone would throw.
    auto created = [&](const char* kind) {
        return report.kinds().count(kind) ? report.kinds().at(kind).created : 0;
    };
    Run(3);
    EXPECT_EQ(report.created(), 2) << "A and B; C has no marker";

    // Each step changes the scene between two looks; the counts are those a fresh
    // look over every marker would give.
    struct Step {
        const char* what;
        std::function<void()> change;
        // The running total after the step, not what the step adds.
        int total;
    };
    // The steps share one scene and build on each other, so their order matters. Moving A's marker
    // to C makes C visible, 2 to 3; a new health on B makes a new enemy, 3 to 4; the other steps
    // add nothing.
    const Step steps[] = {
        {"A's marker moved under B, already followed", [&] { markerA->SetParent(b); }, 2},
        {"the same marker moved under C, never followed", [&] { markerA->SetParent(c); }, 3},
        {"B's health taken away: B is let go",
         [&] { world.scene().Destroy(b->GetComponent<es::game::EnemyHealth>()); }, 3},
        {"a new health on B: a new enemy behind the same marker",
         [&] { b->AddComponent<es::game::EnemyHealth>()->maxhealth = 10.0f; }, 4},
        {"B's marker moved under A, followed before and since let go", [&] { markerB->SetParent(a); }, 4},
    };
    for (const Step& step : steps) {
        step.change();
        Run(2);
        EXPECT_EQ(report.created(), step.total) << step.what;
    }
    // The total of 4 is split as 1 + 2 + 1: B counts twice because it was given a second health.
    EXPECT_EQ(created("KnightA"), 1);
    EXPECT_EQ(created("KnightB"), 2);
    EXPECT_EQ(created("KnightC"), 1);
}

TEST_F(BattleReportTest, TheFirstDeathEndsTheTimeSurvivedAndTheWavesOutlived) {
    AddSpawner(10);
    // After 3.5 seconds the waves of seconds 0, 1, 2 and 3 have come, and the fourth is half a
    // second old.
    Run(60 * 3 + 30);
    ASSERT_EQ(report.waves(), 4);
    EXPECT_EQ(report.wavesSurvived(), 4) << "alive: every wave so far";
    heroine->currenthealth = 0.0f;
    Run(2);
    EXPECT_EQ(report.deaths(), 1);
    // 60 * 3 + 30 = 210 frames, at 60 a second 3.5 seconds; the tolerance of 0.05 allows for three
    // frames.
    EXPECT_NEAR(report.survivedSeconds(), 3.5, 0.05);
    EXPECT_EQ(report.wavesSurvived(), 3) << "the fourth wave got her";
    // The spawn point has waves left for these three seconds, yet the time and the waves survived
    // must stay as they were at her death.
    Run(60 * 3);
    EXPECT_EQ(report.deaths(), 1) << "one death, however long she lies there";
    EXPECT_NEAR(report.survivedSeconds(), 3.5, 0.05);
    EXPECT_EQ(report.wavesSurvived(), 3);
}

TEST_F(BattleReportTest, ANewBattleAddsToTheTotals) {
    AddSpawner(2);
    Run(60 * 2);
    heroine->currenthealth = 0.0f;
    Run(2);

    // The new battle: a fresh scene with its own heroine and spawn point.
    world.engine().SetScene(std::make_unique<Scene>(world.engine(), "battle"));
    // The old pointer belongs to the scene just replaced, so the heroine must be taken anew before
    // the test can let her die again.
    heroine = world.Create("Character")->AddComponent<es::game::Damage>();
    AddSpawner(2);
    Run(60 * 2);
    EXPECT_EQ(report.battles(), 2);
    // Two waves from each battle: the new scene adds to the totals and does not start them again.
    EXPECT_EQ(report.waves(), 4);
    EXPECT_EQ(report.created(), 4);
    heroine->currenthealth = 0.0f;
    Run(2);
    EXPECT_EQ(report.deaths(), 2);
    EXPECT_NEAR(report.survivedSeconds(), 2.0, 0.05) << "the first life is what counts";
}

// What a balance run needs besides the totals: when each wave came, from where
// and of which kind; when she died; the difficulty the battle was played at.
TEST_F(BattleReportTest, TheSummaryCarriesTheWaveTimelineTheDeathTimesAndTheDifficulty) {
    es::game::keys::Painful.Set(world.store(), 1);
    es::game::StarterSpawner* s = AddSpawner(2);
    // One wave of the second kind follows the two of the first, which gives the kinds 1, 1, 2
    // checked below.
    s->Spawn2Times = 1;
    Run(60 * 3 + 30);
    heroine->currenthealth = 0.0f;
    Run(2);
    nlohmann::ordered_json summary;
    report.Report(world.engine(), summary, true);
    const auto& b = summary["battle"];
    EXPECT_EQ(b["difficulty"], "painful");
    ASSERT_EQ(b["deathTimes"].size(), 1u);
    EXPECT_NEAR(b["deathTimes"][0].get<double>(), 3.5, 0.05);
    const auto& waves = b["waveTimeline"];
    ASSERT_EQ(waves.size(), 3u);
    const int kinds[] = {1, 1, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(waves[i]["spawner"], "SpawnPoint");
        EXPECT_EQ(waves[i]["kind"], kinds[i]) << i;
        // With a wave each second, the index of a wave is also the second it came at.
        EXPECT_NEAR(waves[i]["at"].get<double>(), static_cast<double>(i), 0.05) << i;
    }
    EXPECT_TRUE(b["damageTaken"].is_object());
    // The strike has its entry even with no hits, unlike a spell that was not used.
    EXPECT_EQ(b["damage"]["strike"]["hits"], 0);
}

TEST_F(BattleReportTest, CountsCastsHitsKillsAndDamagePerDamageKind) {
    // The report sees the battle before the log is written to by hand.
    Run(2);
    auto& log = world.engine().Get<es::game::CombatLog>();
    log.Hit(es::game::DamageKind::Strike, 20.0f, false);
    log.Cast(es::game::DamageKind::Fireball);
    log.Cast(es::game::DamageKind::Fireball);
    log.Hit(es::game::DamageKind::Fireball, 39.0f, false);
    // The last argument says that this hit killed. With the hit before it, the fireball has 2
    // hits, 1 kill and 39 + 11.5 = 50.5 damage.
    log.Hit(es::game::DamageKind::Fireball, 11.5f, true);
    log.Cast(es::game::DamageKind::Rain);
    nlohmann::ordered_json summary;
    report.Report(world.engine(), summary, true);
    const auto& damage = summary["battle"]["damage"];
    // The objects are compared whole, so the strike must have no "casts" field, while the fireball
    // must have one.
    EXPECT_EQ(damage["strike"], (nlohmann::ordered_json{{"hits", 1}, {"kills", 0}, {"damage", 20.0}}));
    EXPECT_EQ(damage["fireball"],
              (nlohmann::ordered_json{{"casts", 2}, {"hits", 2}, {"kills", 1}, {"damage", 50.5}}));
    EXPECT_EQ(damage["rain"]["casts"], 1);
    EXPECT_FALSE(damage.contains("mine")) << "a kind that did nothing is left out";
    // The 20 of the strike are not in this sum, which is for spells alone.
    EXPECT_EQ(summary["battle"]["spellDamage"], 50.5);
}

TEST_F(BattleReportTest, CountsTheSpellsTheEnemiesDodgedAndWhatTheirBlastsTookFromHer) {
    Run(2);
    auto& log = world.engine().Get<es::game::CombatLog>();
    log.Cast(es::game::DamageKind::Fireball);
    log.Dodged(es::game::DamageKind::Fireball);
    log.Taken("EnemyExplosion", 12.5f);
    nlohmann::ordered_json summary;
    report.Report(world.engine(), summary, true);
    EXPECT_EQ(summary["battle"]["damage"]["fireball"]["dodged"], 1);
    // Damage she takes is listed under the name of its source, with the number of hits beside the
    // sum.
    EXPECT_EQ(summary["battle"]["damageTaken"]["EnemyExplosion"],
              (nlohmann::ordered_json{{"hits", 1}, {"damage", 12.5}}));
}

TEST_F(BattleReportTest, ASceneWithoutAHeroineIsNoBattle) {
    // The fixture's scene is replaced before the report has looked even once, so its heroine has
    // not counted as a battle.
    world.engine().SetScene(std::make_unique<Scene>(world.engine(), "menu"));
    Run(10);
    EXPECT_EQ(report.battles(), 0);
}

TEST_F(BattleReportTest, TheFinalSummaryHoldsTheWholeReportAndAProgressLineTheGist) {
    AddSpawner(2);
    Run(60 * 2);
    nlohmann::ordered_json line;
    // With false, Report writes the short line: its fields stand at the top level and there is no
    // "battle" object.
    report.Report(world.engine(), line, false);
    EXPECT_EQ(line["waves"], 2);
    EXPECT_EQ(line["killed"], 0);
    EXPECT_EQ(line["level"], 3);
    EXPECT_EQ(line["deaths"], 0);
    EXPECT_FALSE(line.contains("battle"));

    nlohmann::ordered_json summary;
    report.Report(world.engine(), summary, true);
    ASSERT_TRUE(summary.contains("battle"));
    const auto& b = summary["battle"];
    std::vector<std::string> keys;
    for (const auto& [key, value] : b.items()) keys.push_back(key);
    // The vectors are compared in order, so this fixes the order of the fields as well as their
    // names. A new field in the report has to be added here in its place.
    EXPECT_EQ(keys, (std::vector<std::string>{"survivedSeconds", "wavesSurvived", "killsBeforeFirstDeath",
                                              "deaths",          "revives",       "doubledRewards",
                                              "battles",         "waves",         "enemiesCreated",
                                              "enemiesKilled",   "bossesMet",     "bossesKilled",
                                              "byKind",          "experience",    "startLevel",
                                              "level",           "currentExp",    "attributePoints",
                                              "perks",           "featurePoints", "score",
                                              "bestScore",       "money",         "difficulty",
                                              "deathTimes",      "waveTimeline",  "damage",
                                              "spellDamage",     "mindControl",   "enemiesLifted",
                                              "damageTaken"}));
    // Compared with the store and not with a fixed number, so the test does not depend on how many
    // points a level gives.
    EXPECT_EQ(b["attributePoints"], es::game::keys::lvlpoints.Get(world.store(), 0));
    EXPECT_EQ(b["byKind"]["StarterKnight"]["created"], 2);
    EXPECT_EQ(b["byKind"]["StarterKnight"]["killed"], 0);
    EXPECT_EQ(b["waves"], 2);
}

}  // namespace
