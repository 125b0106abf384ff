// The two rewarded-video offers of a battle, with the heroine's health and mana,
// the crystal counter and the simulated video service: the revive after a first
// death with its countdown, the game over, and the double-crystals video.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "economy/PvECoinsGiver.h"
#include "flow/ReviveTimer.h"
#include "flow/RewardedVideoOLD.h"
#include "flow/RewardedVideoRevive.h"
#include "flow/RewardedVideoScreen.h"
#include "flow/SettingsFixtures.h"
#include "platform/services/Services.h"
#include "progress/StoreKeys.h"
#include "support/HeroineVitals.h"

using namespace es::platform;
using namespace es::game;
using es::test::HeroineVitals;
using es::test::TestWorld;

namespace {

// Plays short battles in which the heroine dies, a simulated video is watched, closed or
// unavailable, and the reward is given or withheld. The constructor builds the panels and wires
// the buttons; a test may then change the settings or add crystals before Begin starts the battle
// and waits for the ads to load. Die leads to the revive offer, and a button press opens the
// video, which stops battle time while it runs. Begin hands the engine a copy of the settings, so
// later changes to the fixture's own have no effect.
constexpr float kVideoSeconds = 2.0f;
constexpr float kCountdown = 10.0f;
// A balance from before the battle shows that only the battle's crystals are doubled: 12 earned
// gives 124, not 224.
constexpr float kStartCrystals = 100.0f;

class RewardedVideoTest : public ::testing::Test {
  public:  // the table of failed videos reaches into the fixture
    // The vitals are built from the world, so the world must stay declared before them.
    RewardedVideoTest() : vitals(world) {
        settings.appId = "app-main";
        settings.rewardedAdUnitId = "unit-rewarded";
        settings.adLoadSeconds = 0.5f;
        settings.adVideoSeconds = kVideoSeconds;
        keys::BaseHealth.Set(world.store(), 100.0f);
        keys::Crystals.Set(world.store(), kStartCrystals);
        es::test::MakeButtonSound(world);

        GameObject* host = world.Create("RewardHost");
        crystals = host->AddComponent<PvECoinsGiver>();
        crystals->Coins = Label(*vitals.canvas, "CrystalsAmount", true);
        revive = host->AddComponent<RewardedVideoRevive>();
        doubling = host->AddComponent<RewardedVideoOLD>();

        // The revive offer: countdown, button and the labels that say why it cannot be used.
        countdown = vitals.revivePanel->AddComponent<ReviveTimer>();
        countdown->timer = kCountdown;
        countdown->GameOver = vitals.gameOver;
        countdown->timerText = Label(*vitals.revivePanel, "Countdown", true);
        reviveButton = ButtonOn(*vitals.revivePanel, "ReviveButton");
        revive->Character = vitals.character;
        revive->Revivebutton = reviveButton;
        revive->NoNetworkHint = Hint(*vitals.revivePanel, "NoNetworkHint");
        revive->NoVideoHint = Hint(*vitals.revivePanel, "NoVideoHint");
        revive->ClosedHint = Hint(*vitals.revivePanel, "ClosedHint");

        // The double-crystals offer on the game-over panel.
        offer = world.Create("DoubleCrystals", vitals.gameOver);
        offer->AddComponent<UiRect>();
        x2Button = ButtonOn(*offer, "DoubleCrystalsButton");
        doubling->ReviveForAdd = offer;
        doubling->x2rbutton = x2Button;
        doubling->NoNetworkHint = Hint(*offer, "NoNetworkHint");
        doubling->NoVideoHint = Hint(*offer, "NoVideoHint");
        doubling->ClosedHint = Hint(*offer, "ClosedHint");
        doubling->FewCrystalsHint = Hint(*offer, "FewCrystalsHint");
        // The note hangs on the game-over panel and not on the offer, because the offer is hidden
        // once the reward is given and would take the note with it.
        doubling->DoubledNote = Hint(*vitals.gameOver, "CrystalsDoubled");

        // The stand-in video screen.
        screen = vitals.canvas->AddComponent<RewardedVideoScreen>();
        videoPanel = world.Create("VideoPanel", vitals.canvas);
        videoPanel->AddComponent<UiRect>();
        videoPanel->SetActive(false);
        screen->panel = videoPanel;
        closeButton = ButtonOn(*videoPanel, "VideoCloseButton");
        // Clicks are bound by component and operation name, so these strings must match the
        // components on the target objects: Close is on the canvas, the two ShowVideoAd operations
        // on the reward host.
        OnClick(*closeButton, vitals.canvas, "RewardedVideoScreen", "Close");
        OnClick(*reviveButton, host, "RewardedVideoRevive", "ShowVideoAd");
        OnClick(*x2Button, host, "RewardedVideoOLD", "ShowVideoAd");
    }

    /// Brings the battle to life and waits for the ads to load.
    void Begin() {
        world.engine().Set(std::make_unique<ServiceSettings>(settings));
        vitals.Begin();
        // The extra 0.1 s carries the clock safely past the load time, so an ad is ready unless
        // the settings prevent it.
        world.StepSeconds(settings.adLoadSeconds + 0.1f);
    }
    /// A blow nothing mitigates and that no health survives; the offer shows 2 s later.
    void Die() {
        world.Script({0.999f, 0.999f});
        vitals.damage->ChangeHealth(-100000.0f);
        // Slightly more than the 2 s delay, so about 0.1 s of the countdown has already gone when
        // this returns.
        world.StepSeconds(2.1f);
    }
    // A Ref turns false once its object is destroyed, so this can still be asked after the revive
    // panel has removed itself.
    bool Shown(const Ref<GameObject>& go) const { return go && go->activeInHierarchy(); }
    bool Showing(const char* hint, GameObject& parent) const {
        GameObject* go = parent.FindChild(hint);
        // Looks only at the hint's own switch, so a hint can be checked while the panel above it
        // is hidden. A missing hint counts as not showing.
        return go && go->activeSelf();
    }
    RewardedVideoService& ads() { return world.engine().Get<RewardedVideoService>(); }
    Reachability& network() { return world.engine().Get<Reachability>(); }

    Text* Label(GameObject& parent, const char* name, bool shown) {
        GameObject* go = world.Create(name, &parent);
        go->AddComponent<UiRect>();
        go->SetActive(shown);
        return go->AddComponent<Text>();
    }
    GameObject* Hint(GameObject& parent, const char* name) {
        // Hints start hidden, so one that shows later was switched on by the component under test.
        return &Label(parent, name, false)->gameObject();
    }
    static void OnClick(Button& button, GameObject* target, const char* component, const char* op) {
        EventCall call;
        call.target = target;
        call.component = component;
        call.op = op;
        button.onClick.push_back(call);
    }
    Button* ButtonOn(GameObject& parent, const char* name) {
        GameObject* go = world.Create(name, &parent);
        go->AddComponent<UiRect>();
        return go->AddComponent<Button>();
    }

    TestWorld world;
    HeroineVitals vitals;
    ServiceSettings settings;
    PvECoinsGiver* crystals = nullptr;
    RewardedVideoRevive* revive = nullptr;
    RewardedVideoOLD* doubling = nullptr;
    ReviveTimer* countdown = nullptr;
    Button* reviveButton = nullptr;
    GameObject* offer = nullptr;
    Button* x2Button = nullptr;
    RewardedVideoScreen* screen = nullptr;
    GameObject* videoPanel = nullptr;
    Button* closeButton = nullptr;
};

// ---- the revive ---------------------------------------------------------------------------

TEST_F(RewardedVideoTest, TheReviveIsOfferedOnceAndBringsHerBackWithFullHealthAndMana) {
    // At least 10 crystals are needed for the revive offer to stand.
    crystals->PlusCrystals(12.0f);
    Begin();
    // Mana is emptied so that the full bar after the revive proves a refill.
    vitals.mana->currentmana = 0.0f;
    // The panel is held by a Ref because it is destroyed during the test and a plain pointer would
    // dangle.
    Ref<GameObject> panel = vitals.revivePanel;
    Die();
    ASSERT_TRUE(Shown(panel));
    EXPECT_TRUE(vitals.damage->killed);
    EXPECT_FALSE(Showing("NoVideoHint", *panel));

    ASSERT_TRUE(ClickButton(&reviveButton->gameObject()));
    // The count goes up at the press, before the video has ended or paid out.
    EXPECT_EQ(revive->watched, 1);
    world.Step();
    EXPECT_FALSE(reviveButton->interactable) << "one video per battle";
    // The video covers the battle, and the countdown stands still behind it.
    EXPECT_TRUE(videoPanel->activeSelf());
    EXPECT_EQ(world.engine().timeScale(), 0.0f);
    const float left = countdown->timer;
    // Stops 0.5 s before the video's end. The video advances although the time scale is 0, while
    // the countdown, which follows battle time, must not move.
    world.StepSeconds(kVideoSeconds - 0.5f);
    EXPECT_EQ(countdown->timer, left);
    EXPECT_FALSE(revive->revive);

    // The reward lands between frames; the frame that follows has her up again.
    world.StepSeconds(0.6f);
    EXPECT_TRUE(revive->revive);
    EXPECT_TRUE(vitals.damage->revived);
    EXPECT_FALSE(vitals.damage->killed);
    EXPECT_EQ(vitals.damage->currenthealth, vitals.damage->maxhealth);
    EXPECT_EQ(vitals.mana->currentmana, vitals.mana->maxmana);
    EXPECT_FLOAT_EQ(vitals.manaFill->value(), 1.0f);
    EXPECT_FALSE(vitals.growth->Block);
    world.Step();
    EXPECT_FALSE(panel) << "the countdown removes itself";
    EXPECT_FALSE(vitals.gameOver->activeSelf());
    EXPECT_FALSE(videoPanel->activeSelf());
    EXPECT_EQ(world.engine().timeScale(), 1.0f);

    // A second death ends the run: the game-over panel, and no offer.
    Die();
    EXPECT_TRUE(vitals.damage->killed);
    EXPECT_TRUE(vitals.gameOver->activeSelf());
    // The count stays at the one trigger from the first death, so the second death brought no
    // revive.
    EXPECT_EQ(vitals.anim->TriggerCount("Revive"), 1);
    EXPECT_EQ(vitals.damage->currenthealth, 0.0f);
}

TEST_F(RewardedVideoTest, TheCountdownRunningOutShowsGameOver) {
    crystals->PlusCrystals(10.0f);
    Begin();
    Ref<GameObject> panel = vitals.revivePanel;
    Die();
    ASSERT_TRUE(Shown(panel));
    // About 0.1 s went by in Die, so 10 - 0.1 - 8.8 leaves about 1.1 s and the text reads 1. The
    // 1.3 s step below then takes it past zero.
    world.StepSeconds(kCountdown - 1.2f);
    ASSERT_TRUE(panel);
    EXPECT_EQ(countdown->timerText->text, "1");
    EXPECT_FALSE(vitals.gameOver->activeSelf());
    world.StepSeconds(1.3f);
    EXPECT_TRUE(vitals.gameOver->activeSelf());
    EXPECT_FALSE(panel);
    EXPECT_TRUE(vitals.damage->killed);
    EXPECT_FALSE(vitals.damage->revived);
}

TEST_F(RewardedVideoTest, FewerThanTenCrystalsEndTheOfferAtOnceAndCannotBeDoubled) {
    // One below the limit of 10.
    crystals->PlusCrystals(9.0f);
    Begin();
    Ref<GameObject> panel = vitals.revivePanel;
    world.Script({0.999f, 0.999f});
    vitals.damage->ChangeHealth(-100000.0f);
    // The frame that shows the offer ends it: there is never a revive button to press.
    bool offerStood = false;
    // The panel is looked at after every frame, so an offer that is opened and ended within one
    // frame counts as never having stood. The limit of 200 frames keeps the loop finite if the
    // game over never comes.
    for (int frame = 0; frame < 200 && !vitals.gameOver->activeSelf(); ++frame) {
        world.Step();
        offerStood = offerStood || Shown(panel);
    }
    EXPECT_FALSE(offerStood);
    EXPECT_TRUE(vitals.gameOver->activeSelf());
    EXPECT_FALSE(panel);
    EXPECT_FALSE(x2Button->interactable);
    EXPECT_TRUE(Showing("FewCrystalsHint", *offer));
}

// A video that does not pay out leaves her dead, and the offer says why and runs out.
struct FailedVideoCase {
    // Becomes part of the test's name, so it must be unique and hold only letters and digits.
    const char* name;
    // Changes to the settings belong here, since Begin copies them.
    std::function<void(RewardedVideoTest&)> before;  // before the battle starts
    std::function<void(RewardedVideoTest&)> after;   // after the press
    // 1 when the press started a video, 0 when there was none to start.
    int watched;
    bool buttonUsable;
    const char* hint;
};

class RewardedVideoFailureTest : public RewardedVideoTest,
                                 public ::testing::WithParamInterface<FailedVideoCase> {};

TEST_P(RewardedVideoFailureTest, GivesNothingAndKeepsTheOfferConsistent) {
    const FailedVideoCase& c = GetParam();
    crystals->PlusCrystals(12.0f);
    // A case given nullptr has an empty function, and calling that would throw.
    if (c.before) c.before(*this);
    Begin();
    Ref<GameObject> panel = vitals.revivePanel;
    Die();
    // The result is not checked, because without a network the button is already off and the press
    // is expected to do nothing.
    ClickButton(&reviveButton->gameObject());
    world.Step();
    if (c.after) c.after(*this);
    // Waits past a full video even when it was closed early, so a reward arriving late would be
    // noticed.
    world.StepSeconds(kVideoSeconds + 0.2f);

    EXPECT_FALSE(revive->revive);
    EXPECT_FALSE(vitals.damage->revived);
    EXPECT_EQ(vitals.damage->currenthealth, 0.0f);
    EXPECT_EQ(revive->watched, c.watched);
    EXPECT_EQ(reviveButton->interactable, c.buttonUsable);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(Showing(c.hint, *panel));
    EXPECT_EQ(world.engine().timeScale(), 1.0f);
    EXPECT_FALSE(videoPanel->activeSelf());

    // A whole countdown is more than is left, so the offer is sure to have run out.
    world.StepSeconds(kCountdown);
    EXPECT_TRUE(vitals.gameOver->activeSelf());
    EXPECT_FALSE(panel);
    EXPECT_EQ(vitals.anim->TriggerCount("Revive"), 0);
}

// A video that started uses up the only chance: watched is 1 and the button is off. With none
// loaded nothing is used up, so watched stays 0 and the button stays on. Without a network,
// watched is 0 but the button is off all the same.
INSTANTIATE_TEST_SUITE_P(
    Videos, RewardedVideoFailureTest,
    ::testing::Values(
        FailedVideoCase{"ClosedByThePlayer", nullptr,
                        [](RewardedVideoTest& t) { ClickButton(&t.closeButton->gameObject()); }, 1, false,
                        "ClosedHint"},
        FailedVideoCase{"AlwaysClosedBeforeItsEnd",
                        [](RewardedVideoTest& t) { t.settings.adOutcome = ServiceSettings::Outcome::Closed; },
                        nullptr, 1, false, "ClosedHint"},
        // Nothing to show: the press asks for a load and the button stays usable.
        FailedVideoCase{"NoneLoaded",
                        [](RewardedVideoTest& t) { t.settings.adOutcome = ServiceSettings::Outcome::NoFill; },
                        nullptr, 0, true, "NoVideoHint"},
        // Off for the rest of the battle, even when the network comes back.
        FailedVideoCase{"NoNetwork", [](RewardedVideoTest& t) { t.settings.reachable = false; },
                        [](RewardedVideoTest& t) { t.network().SetReachable(true); }, 0, false,
                        "NoNetworkHint"}),
    [](const ::testing::TestParamInfo<FailedVideoCase>& info) { return std::string(info.param.name); });

// ---- double crystals ----------------------------------------------------------------------

TEST_F(RewardedVideoTest, TheVideoDoublesTheBattlesCrystalsExactlyOnceAndTheStoreHoldsThem) {
    Begin();
    crystals->PlusCrystals(9.0f);
    world.Step();
    EXPECT_FALSE(x2Button->interactable) << "below 10 crystals";
    crystals->PlusCrystals(3.0f);
    world.Step();
    ASSERT_TRUE(x2Button->interactable);
    // Crystals reach the store as they are earned: 100 + 9 + 3 = 112, before any video.
    EXPECT_EQ(keys::Crystals.Get(world.store(), 0.0f), kStartCrystals + 12.0f);

    vitals.gameOver->SetActive(true);  // the offer is on the game-over panel
    ASSERT_TRUE(ClickButton(&x2Button->gameObject()));
    world.StepSeconds(kVideoSeconds + 0.1f);
    EXPECT_TRUE(doubling->reward);
    EXPECT_EQ(keys::Crystals.Get(world.store(), 0.0f), kStartCrystals + 24.0f);
    // The counter shows the battle's crystals only, so 24 here against 124 in the store.
    EXPECT_EQ(crystals->Coins->text, "24");
    EXPECT_FALSE(x2Button->interactable);
    EXPECT_FALSE(offer->activeSelf());
    EXPECT_TRUE(vitals.gameOver->FindChild("CrystalsDoubled")->activeSelf());

    // Later frames and later crystals: still twice the battle's, never four times.
    world.StepSeconds(1.0f);
    crystals->PlusCrystals(1.0f);
    world.Step();
    // After the reward each new crystal also counts twice: (12 + 1) * 2 = 26. Doubling the already
    // doubled 24 again would give far more.
    EXPECT_EQ(keys::Crystals.Get(world.store(), 0.0f), kStartCrystals + 26.0f);
    EXPECT_FALSE(ClickButton(&x2Button->gameObject()));
}

TEST_F(RewardedVideoTest, TheDoubleCrystalsButtonFollowsTheNetwork) {
    // Exactly 10 is enough, so the limit includes 10 itself.
    crystals->PlusCrystals(10.0f);
    Begin();
    ASSERT_TRUE(x2Button->interactable);
    network().SetReachable(false);
    world.Step();
    EXPECT_FALSE(x2Button->interactable);
    EXPECT_TRUE(Showing("NoNetworkHint", *offer));
    // This offer recovers when the network returns, unlike the revive button, which stays off for
    // the battle.
    network().SetReachable(true);
    world.Step();
    EXPECT_TRUE(x2Button->interactable);
    EXPECT_FALSE(Showing("NoNetworkHint", *offer));
    // The loaded video outlives the outage, so no other hint takes the place of the network one.
    EXPECT_FALSE(Showing("NoVideoHint", *offer));
}

TEST_F(RewardedVideoTest, AClosedDoubleCrystalsVideoGivesNothingAndTheButtonStaysOff) {
    crystals->PlusCrystals(10.0f);
    Begin();
    vitals.gameOver->SetActive(true);  // the offer is on the game-over panel
    ASSERT_TRUE(ClickButton(&x2Button->gameObject()));
    world.Step();
    ClickButton(&closeButton->gameObject());
    // Runs past the full length of the video, so a reward paid in spite of the close would show in
    // the store.
    world.StepSeconds(kVideoSeconds + 0.1f);
    EXPECT_FALSE(doubling->reward);
    EXPECT_EQ(keys::Crystals.Get(world.store(), 0.0f), kStartCrystals + 10.0f);
    EXPECT_FALSE(x2Button->interactable);
    EXPECT_TRUE(Showing("ClosedHint", *offer));
    // The offer stays up to display its hint, whereas a paid reward hides it.
    EXPECT_TRUE(offer->activeSelf());
}

}  // namespace
