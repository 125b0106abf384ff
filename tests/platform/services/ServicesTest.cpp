// Reachability, the simulated rewarded-video service and the debug log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services/Services.h"
#include "support/TestWorld.h"

using namespace es::platform;
using es::test::TestWorld;

namespace {

ServiceSettings TestSettings() {
    ServiceSettings s;
    s.appId = "app-main";
    s.legacyAppId = "app-legacy";
    s.rewardedAdUnitId = "unit-rewarded";
    s.adLoadSeconds = 0.5f;
    s.adVideoSeconds = 2.0f;
    return s;
}

class Watcher : public Behaviour {
    ES_COMPONENT(Watcher)
    bool revive = false;
};

class RewardedVideoServiceTest : public ::testing::Test {
  protected:
    RewardedVideoServiceTest() {
        // The settings go in before a test first asks the engine for the advertising service or
        // the network state.
        world.engine().Set(std::make_unique<ServiceSettings>(TestSettings()));
        GameObject* host = world.Create("RewardHost");
        watcher = host->AddComponent<Watcher>();
        world.Spawn(host);
    }
    RewardedVideoService& ads() { return world.engine().Get<RewardedVideoService>(); }
    Reachability& network() { return world.engine().Get<Reachability>(); }
    std::shared_ptr<RewardedAd> LoadedAd() {
        ads().Initialize("app-main");
        auto ad = ads().CreateAndLoad("unit-rewarded");
        // The behaviour passed first owns the handler, which goes when the behaviour does. The
        // lambda keeps a plain pointer to the same watcher and relies on that.
        ad->OnUserEarnedReward(*watcher, [w = watcher] { w->revive = true; });
        world.StepSeconds(0.6f);
        return ad;
    }

    TestWorld world;
    Watcher* watcher = nullptr;
};

TEST_F(RewardedVideoServiceTest, LoadsShowsAndRewardsAfterTheVideo) {
    EXPECT_TRUE(ads().Initialize("app-main"));
    auto ad = ads().CreateAndLoad("unit-rewarded");
    ad->OnUserEarnedReward(*watcher, [w = watcher] { w->revive = true; });
    EXPECT_TRUE(ad->IsLoading());
    world.StepSeconds(0.4f);
    EXPECT_FALSE(ad->IsLoaded());
    world.StepSeconds(0.2f);
    ASSERT_TRUE(ad->IsLoaded());

    EXPECT_TRUE(ad->Show());
    EXPECT_TRUE(ad->IsShowing());
    EXPECT_EQ(ads().showing(), ad.get());
    // The video has 0.1 seconds left here, so no reward yet; the next step takes it to 2.1
    // seconds, past its end.
    world.StepSeconds(1.9f);
    EXPECT_FALSE(watcher->revive);
    world.StepSeconds(0.2f);
    EXPECT_TRUE(watcher->revive);
    EXPECT_EQ(ad->rewardCount(), 1);
    EXPECT_FALSE(ad->IsLoaded());  // a shown ad must be loaded again
    EXPECT_FALSE(ad->Show());
}

TEST_F(RewardedVideoServiceTest, VideoPlaysOnWhileTheGameIsPaused) {
    auto ad = LoadedAd();
    world.engine().SetTimeScale(0.0f);
    ad->Show();
    world.StepSeconds(2.1f);
    EXPECT_TRUE(watcher->revive);
}

TEST_F(RewardedVideoServiceTest, NothingLoadsWithoutNetwork) {
    network().SetReachable(false);
    ads().Initialize("app-main");
    auto ad = ads().CreateAndLoad("unit-rewarded");
    world.StepSeconds(1.0f);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(ad->lastError(), "no network");
    EXPECT_FALSE(ad->Show());
    EXPECT_FALSE(watcher->revive);

    network().SetReachable(true);  // the periodic reload check gets it next time
    // The failed load is not taken up again by itself in this test: the network is back, and a new
    // request on the same ad object succeeds.
    ad->LoadAd(AdRequest{});
    world.StepSeconds(0.6f);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(RewardedVideoServiceTest, LosingTheNetworkWhileLoadingFailsTheLoad) {
    ads().Initialize("app-main");
    auto ad = ads().CreateAndLoad("unit-rewarded");
    world.StepSeconds(0.2f);
    // The load is 0.2 seconds into its 0.5. It must end as a failure and not stay in the loading
    // state, which the second check below rules out.
    network().SetReachable(false);
    world.StepSeconds(1.0f);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_FALSE(ad->IsLoading());
}

TEST_F(RewardedVideoServiceTest, OnlyTheConfiguredIdentifiersWork) {
    EXPECT_FALSE(ads().Initialize("someone-elses-app"));
    EXPECT_FALSE(ads().Initialize(""));
    // Both calls above were refused, so the service is still not initialised, and the ad carries
    // its error at once, without a step.
    auto early = ads().CreateAndLoad("unit-rewarded");
    EXPECT_EQ(early->lastError(), "the advertising service is not initialised");

    // Either configured application id is accepted, the legacy one too. The ad unit is checked
    // separately, so a good application id does not let an unknown unit load.
    EXPECT_TRUE(ads().Initialize("app-legacy"));
    auto stranger = ads().CreateAndLoad("unit-other");
    world.StepSeconds(1.0f);
    EXPECT_FALSE(stranger->IsLoaded());
    EXPECT_EQ(stranger->lastError(), "unknown ad unit");
}

TEST_F(RewardedVideoServiceTest, ClosingTheVideoEarlyGrantsNothing) {
    auto ad = LoadedAd();
    ASSERT_TRUE(ad->Show());
    world.StepSeconds(0.5f);
    ads().CloseShowing();
    // Together with the 0.5 seconds already played this goes well past the 2 second video, so a
    // reward that was merely late would show up.
    world.StepSeconds(3.0f);
    EXPECT_FALSE(watcher->revive);
    EXPECT_EQ(ad->rewardCount(), 0);
    EXPECT_EQ(ads().showing(), nullptr);
}

TEST_F(RewardedVideoServiceTest, AHandlerDiesWithItsBehaviour) {
    auto ad = LoadedAd();
    int unowned = 0;
    // This handler has no owner and must still run after the watcher is gone, which shows that
    // only the owned one was dropped. The reward itself is counted either way.
    ad->OnUserEarnedReward([&unowned] { ++unowned; });
    ad->Show();
    world.scene().Destroy(&watcher->gameObject());
    world.StepSeconds(2.5f);  // the owned handler must not touch the freed behaviour
    EXPECT_EQ(ad->rewardCount(), 1);
    EXPECT_EQ(unowned, 1);
}

TEST_F(RewardedVideoServiceTest, DroppedAdsAreForgotten) {
    auto ad = LoadedAd();
    ad->Show();
    // The test held the ad through this pointer. With it gone in mid-video, the service reports
    // nothing showing and the handler does not run.
    ad.reset();
    world.StepSeconds(2.5f);
    EXPECT_EQ(ads().showing(), nullptr);
    EXPECT_FALSE(watcher->revive);
}

TEST_F(RewardedVideoServiceTest, AnAdMadeAfterOneWasLetGoStartsAfresh) {
    auto first = LoadedAd();
    ASSERT_TRUE(first->Show());
    world.StepSeconds(2.1f);
    ASSERT_EQ(first->rewardCount(), 1);
    // The ad is let go with a load under way, a reward counted and a handler attached, so that
    // there is state of several sorts that could leak into the next ad.
    first->LoadAd(AdRequest{});
    first.reset();
    watcher->revive = false;

    // Creating an ad this way starts no load, hence the Empty state. CreateAndLoad does both.
    auto next = ads().CreateRewardedAd("unit-other");
    EXPECT_EQ(next->adUnitId(), "unit-other");
    EXPECT_EQ(next->state(), RewardedAd::State::Empty);
    EXPECT_EQ(next->rewardCount(), 0);
    next->LoadAd(AdRequest{});
    EXPECT_EQ(next->lastError(), "unknown ad unit");

    auto again = ads().CreateAndLoad("unit-rewarded");
    EXPECT_TRUE(again->lastError().empty());
    world.StepSeconds(0.6f);
    ASSERT_TRUE(again->Show());
    world.StepSeconds(2.1f);
    EXPECT_EQ(again->rewardCount(), 1);
    EXPECT_FALSE(watcher->revive) << "the handler of the ad let go is not the new one's";
}

TEST_F(RewardedVideoServiceTest, TheOlderSharedInstanceLoadsWithAnAdUnit) {
    ads().Initialize("app-legacy");
    RewardedAd& shared = ads().SharedInstance();
    EXPECT_EQ(&shared, &ads().SharedInstance());
    // The shared instance gets its ad unit with the load request, not when it is created.
    shared.LoadAd(AdRequest{}, "unit-rewarded");
    world.StepSeconds(0.6f);
    EXPECT_TRUE(shared.IsLoaded());
    EXPECT_EQ(shared.adUnitId(), "unit-rewarded");
}

TEST(Reachability, ComesFromTheSettings) {
    TestWorld world;
    ServiceSettings offline = TestSettings();
    offline.reachable = false;
    // Set before the first request for Reachability, which takes its starting value from here.
    // SetReachable then changes it on the running object.
    world.engine().Set(std::make_unique<ServiceSettings>(offline));
    EXPECT_FALSE(world.engine().Get<Reachability>().reachable());
    world.engine().Get<Reachability>().SetReachable(true);
    EXPECT_TRUE(world.engine().Get<Reachability>().reachable());
}

TEST(ServiceSettings, TheShippedFileHasEveryIdentifier) {
    ServiceSettings s;
    ASSERT_EQ(ServiceSettings::Load(ServiceSettings::DefaultPath(), s), "");
    EXPECT_FALSE(s.appId.empty());
    EXPECT_FALSE(s.legacyAppId.empty());
    EXPECT_FALSE(s.rewardedAdUnitId.empty());
    EXPECT_TRUE(s.reachable);

    TestWorld world;  // an engine reads the same file by itself
    EXPECT_EQ(world.engine().Get<ServiceSettings>().appId, s.appId);
}

TEST(ServiceSettings, BadFilesNameTheEntryAndChangeNothing) {
    auto dir = std::filesystem::temp_directory_path() / "es_service_settings_test";
    std::filesystem::create_directories(dir);
    std::string path = (dir / "services.json").string();
    struct Case {
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"[1]", ": expected an object"},
        {"{", ": not valid JSON"},
        {R"({"reachable": "yes"})", ": \"reachable\" must be true or false"},
        {R"({"rewardedVideo": {"appId": 5}})", ": \"rewardedVideo.appId\" must be a string"},
        {R"({"rewardedVideo": {"videoSeconds": -1}})",
         ": \"rewardedVideo.videoSeconds\" must be a number of seconds, 0 or more"},
        {R"({"rewardedVideo": {"appid": "x"}})", ": \"rewardedVideo.appid\" is not a known setting"},
        {R"({"reachble": true})", ": \"reachble\" is not a known setting"},
        {R"({"rewardedVideo": {"outcome": "fail"}})",
         ": \"rewardedVideo.outcome\" must be \"reward\", \"closed\" or \"noFill\""},
    };
    for (const Case& c : cases) {
        // The stream is a temporary, closed at the end of this statement, so the text is fully in
        // the file before Load opens it. Each case overwrites the one before.
        std::ofstream(path) << c.text;
        // Starts from known values, so that the application id checked below shows that a refused
        // file left them alone.
        ServiceSettings s = TestSettings();
        EXPECT_EQ(ServiceSettings::Load(path, s), path + c.message) << c.text;
        EXPECT_EQ(s.appId, "app-main") << c.text;
    }
    ServiceSettings s;
    EXPECT_EQ(ServiceSettings::Load((dir / "none.json").string(), s),
              (dir / "none.json").string() + ": cannot be read");
    std::filesystem::remove_all(dir);
}

TEST(DebugLog, KeepsTheLastLines) {
    DebugLog log;
    for (size_t i = 0; i < DebugLog::kMaxLines + 10; ++i) log.Log("line " + std::to_string(i));
    log.Log("PrintOnEnable: script was enabled");
    EXPECT_EQ(log.lines().size(), DebugLog::kMaxLines);
    EXPECT_EQ(log.lines().back(), "PrintOnEnable: script was enabled");
    EXPECT_FALSE(log.Contains("line 0"));
    EXPECT_TRUE(log.Contains("line 12"));
    log.Clear();
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
