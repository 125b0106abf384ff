// Services from outside the game: network reachability, the rewarded-video
// advertising service (simulated locally), and the debug log.
//
// The advertising identifiers and the simulated timings are settings, read from
// assets/settings/services.json; no identifier is written in code. The
// simulated service loads an ad after a short delay and, once shown, raises the
// reward event after the video's length, in real (unscaled) time: a video plays
// on while the game is paused.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"

namespace es::platform {

class Component;

/// Messages for developers: the last kMaxLines lines, echoed to stderr when
/// verbose. Errors always go to stderr as well.
class DebugLog {
  public:
    static constexpr size_t kMaxLines = 200;

    void Log(std::string_view message);
    /// Something at the edges went wrong (a bad settings file, a scene that failed to load).
    void Error(std::string_view message);

    bool verbose() const { return verbose_; }
    void SetVerbose(bool verbose) { verbose_ = verbose; }
    const std::deque<std::string>& lines() const { return lines_; }
    /// Whether any kept line contains `text`.
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    void Keep(std::string line);
    std::deque<std::string> lines_;
    bool verbose_ = false;
};

/// The values of assets/settings/services.json.
struct ServiceSettings {
    /// Whether the simulated network is reachable at start.
    bool reachable = true;
    /// The application identifier of the revive and double-crystals videos.
    std::string appId;
    /// The second application identifier (the older shared-instance interface).
    std::string legacyAppId;
    /// The rewarded-video ad-unit identifier.
    std::string rewardedAdUnitId;
    /// Real seconds a simulated ad takes to load, and the length of its video.
    float adLoadSeconds = 1.0f;
    float adVideoSeconds = 5.0f;
    /// How every simulated video ends, for trying the failure paths: the user
    /// earns the reward; closes the video before its end (no reward); or no ad is
    /// ever available to load ("noFill").
    enum class Outcome { Reward, Closed, NoFill };
    Outcome adOutcome = Outcome::Reward;

    ServiceSettings() = default;
    /// Loads DefaultPath(); a missing or bad file is reported to the DebugLog and
    /// leaves the identifiers empty (so no ad ever loads).
    explicit ServiceSettings(Engine& engine);

    /// Reads `path` into `out`; returns what is wrong (file and entry) or empty.
    static std::string Load(const std::string& path, ServiceSettings& out);
    static std::string DefaultPath();
};

/// Network reachability: reachable or not, from the settings; tests and the
/// front end may switch it.
class Reachability {
  public:
    Reachability() = default;
    explicit Reachability(Engine& engine);
    bool reachable() const { return reachable_; }
    void SetReachable(bool reachable) { reachable_ = reachable; }

  private:
    bool reachable_ = true;
};

class RewardedVideoService;

/// A default ad request: no targeting, no extras.
struct AdRequest {};

/// One rewarded ad of an ad unit. Loading and the video run on the service's
/// clock; the reward event goes to the handlers registered on the ad.
class RewardedAd {
  public:
    enum class State { Empty, Loading, Loaded, Showing };

    const std::string& adUnitId() const { return adUnitId_; }
    State state() const { return state_; }
    bool IsLoaded() const { return state_ == State::Loaded; }
    bool IsLoading() const { return state_ == State::Loading; }
    bool IsShowing() const { return state_ == State::Showing; }
    /// Why the last load failed, or empty.
    const std::string& lastError() const { return lastError_; }
    /// Rewards earned with this ad so far.
    int rewardCount() const { return rewardCount_; }
    /// Real seconds left of the video while it shows (0 otherwise).
    float secondsLeft() const { return state_ == State::Showing && timer_ > 0.0f ? timer_ : 0.0f; }

    /// Starts loading (nothing when already loading, loaded or showing). Fails at
    /// once when the service is not initialised, the network is unreachable or
    /// the ad unit is unknown.
    void LoadAd(const AdRequest& request);
    /// The older interface: load with a request and an ad-unit identifier.
    void LoadAd(const AdRequest& request, std::string adUnitId);
    /// Shows a loaded ad; false (nothing shown) otherwise. A shown ad must be loaded again.
    bool Show();

    /// The handler runs when the user earns the reward, as long as `owner` lives
    /// (a behaviour's handler dies with the behaviour).
    void OnUserEarnedReward(const Component& owner, std::function<void()> handler);
    /// A handler with no owner; it lives as long as the ad.
    void OnUserEarnedReward(std::function<void()> handler);

    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

  private:
    friend class RewardedVideoService;
    RewardedAd(RewardedVideoService& service, std::string_view adUnitId)
        : service_(&service), adUnitId_(adUnitId) {}
    /// Made new again for another owner (see RewardedVideoService::CreateRewardedAd).
    void Reset(std::string_view adUnitId);
    void Fail(std::string why);
    void Advance(float dt);

    struct Handler {
        std::weak_ptr<LifeToken> life;
        bool owned = false;
        std::function<void()> fn;
    };
    RewardedVideoService* service_;
    std::string adUnitId_;
    State state_ = State::Empty;
    float timer_ = 0.0f;
    std::string lastError_;
    int rewardCount_ = 0;
    std::vector<Handler> handlers_;
};

/// The simulated rewarded-video service. Only the identifiers of the settings
/// are known to it: another application id does not initialise it, and an ad of
/// another unit never loads.
class RewardedVideoService : public EngineService {
  public:
    explicit RewardedVideoService(Engine& engine);
    ~RewardedVideoService() override;

    /// Initialises with an application identifier; false (and logged) for an unknown one.
    bool Initialize(std::string_view appId);
    bool initialized() const { return initialized_; }

    /// A new rewarded ad for the unit (not loaded yet). The caller owns it. Every
    /// battle makes its ads again: an ad let go is kept and made new for the next
    /// one, so that a battle loaded again takes nothing from the heap for them.
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string_view adUnitId);
    /// A new ad, already asked to load with a default request.
    std::shared_ptr<RewardedAd> CreateAndLoad(std::string_view adUnitId);
    /// The older interface's one shared ad.
    RewardedAd& SharedInstance();

    /// The user closes the video that is showing before its end: no reward.
    void CloseShowing();
    /// The ad now showing, or null.
    RewardedAd* showing() const;

    const ServiceSettings& settings() const;
    /// Advances loads and videos by the frame's real time.
    void OnFrameStart(Engine& engine) override;

  private:
    friend class RewardedAd;
    bool KnownAdUnit(std::string_view adUnitId) const;
    bool reachable() const;
    /// The last owner let go of `ad`: kept for the next CreateRewardedAd.
    void Recycle(RewardedAd* ad);

    Engine& engine_;
    bool initialized_ = false;
    std::vector<RewardedAd*> ads_;
    std::shared_ptr<RewardedAd> shared_;
    std::vector<RewardedAd*> scratch_;
    std::vector<std::unique_ptr<RewardedAd>> spare_;
};

}  // namespace es::platform
