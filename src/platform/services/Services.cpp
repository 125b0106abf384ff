/*
 * Keeps a bounded developer log, reads the service settings and simulates rewarded video on real
 * frame time. Ads take their timings and outcome from the settings, and OnFrameStart advances them
 * from loading to loaded, then from showing back to empty, when the reward handlers run. The
 * service must be initialised before an ad is loaded. Callers own ads through shared pointers
 * whose deleter returns them to the service for reuse, while the service tracks the ads in use by
 * raw pointer.
 */
#include "platform/services/Services.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/scene/Component.h"

namespace es::platform {

// ---- DebugLog ---------------------------------------------------------------------------

void DebugLog::Keep(std::string line) {
    // The oldest line goes first: with 200 kept, message 201 pushes out message 1.
    if (lines_.size() >= kMaxLines) lines_.pop_front();
    lines_.push_back(std::move(line));
}

void DebugLog::Log(std::string_view message) {
    if (verbose_) std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    Keep(std::string(message));
}

void DebugLog::Error(std::string_view message) {
    std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
    Keep("error: " + std::string(message));
}

bool DebugLog::Contains(std::string_view text) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// ---- ServiceSettings ----------------------------------------------------------------------

std::string ServiceSettings::DefaultPath() {
    return std::string(ES_ASSETS_DIR) + "/settings/services.json";
}

ServiceSettings::ServiceSettings(Engine& engine) {
    std::string path = DefaultPath();
    if (std::string err = Load(path, *this); !err.empty()) engine.Get<DebugLog>().Error(err);
}

// Entries are read into a local copy and `out` is assigned only at the end, so a bad entry halfway
// leaves it as it was.
std::string ServiceSettings::Load(const std::string& path, ServiceSettings& out) {
    std::ifstream in(path);
    if (!in) return path + ": cannot be read";
    // The false turns exceptions off; bad text gives a discarded value instead.
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded()) return path + ": not valid JSON";
    if (!doc.is_object()) return path + ": expected an object";

    ServiceSettings s;
    auto where = [&](const std::string& entry) { return path + ": \"" + entry + "\" "; };
    if (doc.contains("reachable")) {
        if (!doc["reachable"].is_boolean()) return where("reachable") + "must be true or false";
        s.reachable = doc["reachable"].get<bool>();
    }
    if (doc.contains("rewardedVideo")) {
        const nlohmann::json& ads = doc["rewardedVideo"];
        if (!ads.is_object()) return where("rewardedVideo") + "must be an object";
        for (const auto& [key, value] : ads.items()) {
            std::string entry = "rewardedVideo." + key;
            if (key == "appId" || key == "legacyAppId" || key == "rewardedAdUnitId") {
                if (!value.is_string()) return where(entry) + "must be a string";
                std::string v = value.get<std::string>();
                (key == "appId" ? s.appId : key == "legacyAppId" ? s.legacyAppId : s.rewardedAdUnitId) = v;
            } else if (key == "outcome") {
                const std::string v = value.is_string() ? value.get<std::string>() : std::string();
                if (v == "reward")
                    s.adOutcome = ServiceSettings::Outcome::Reward;
                else if (v == "closed")
                    s.adOutcome = ServiceSettings::Outcome::Closed;
                else if (v == "noFill")
                    s.adOutcome = ServiceSettings::Outcome::NoFill;
                else
                    return where(entry) + "must be \"reward\", \"closed\" or \"noFill\"";
            } else if (key == "loadSeconds" || key == "videoSeconds") {
                // The type is tested first because get<double> throws on a non-number.
                if (!value.is_number() || value.get<double>() < 0.0)
                    return where(entry) + "must be a number of seconds, 0 or more";
                (key == "loadSeconds" ? s.adLoadSeconds : s.adVideoSeconds) = value.get<float>();
            } else {
                return where(entry) + "is not a known setting";
            }
        }
    }
    // Unknown names are refused, so a misspelt entry is reported rather than silently leaving its
    // default.
    for (const auto& [key, value] : doc.items())
        if (key != "reachable" && key != "rewardedVideo") return where(key) + "is not a known setting";
    out = std::move(s);
    return {};
}

// ---- Reachability --------------------------------------------------------------------------

Reachability::Reachability(Engine& engine) : reachable_(engine.Get<ServiceSettings>().reachable) {}

// ---- RewardedAd ----------------------------------------------------------------------------

RewardedAd::~RewardedAd() {
    if (service_) std::erase(service_->ads_, this);
}

void RewardedAd::Reset(std::string_view adUnitId) {
    adUnitId_.assign(adUnitId.data(), adUnitId.size());
    state_ = State::Empty;
    timer_ = 0.0f;
    lastError_.clear();
    rewardCount_ = 0;
    handlers_.clear();
}

// Back to Empty, so that a later LoadAd may try again. service_ is tested because LoadAd also
// fails this way when the service is gone.
void RewardedAd::Fail(std::string why) {
    state_ = State::Empty;
    lastError_ = std::move(why);
    if (service_) service_->engine_.Get<DebugLog>().Log("rewarded ad " + adUnitId_ + ": " + lastError_);
}

// The first check that fails gives lastError_. The null test must come before the others, since
// they go through service_.
void RewardedAd::LoadAd(const AdRequest&) {
    if (state_ != State::Empty) return;
    lastError_.clear();
    if (!service_) return Fail("the advertising service is gone");
    if (!service_->initialized()) return Fail("the advertising service is not initialised");
    if (!service_->reachable()) return Fail("no network");
    if (!service_->KnownAdUnit(adUnitId_)) return Fail("unknown ad unit");
    if (service_->settings().adOutcome == ServiceSettings::Outcome::NoFill) return Fail("no ad to show");
    state_ = State::Loading;
    timer_ = service_->settings().adLoadSeconds;
}

void RewardedAd::LoadAd(const AdRequest& request, std::string adUnitId) {
    // An ad that is loading, loaded or showing keeps its unit, as the load below does nothing for
    // it.
    if (state_ == State::Empty) adUnitId_ = std::move(adUnitId);
    LoadAd(request);
}

bool RewardedAd::Show() {
    if (state_ != State::Loaded || !service_) return false;
    // One video at a time, as on a phone.
    if (service_->showing()) return false;
    state_ = State::Showing;
    timer_ = service_->settings().adVideoSeconds;
    return true;
}

// Life() is kept as a weak pointer, so the handler does not keep the owner alive; `owned` tells an
// expired owner from a handler that never had one.
void RewardedAd::OnUserEarnedReward(const Component& owner, std::function<void()> handler) {
    handlers_.push_back({owner.Life(), true, std::move(handler)});
}

void RewardedAd::OnUserEarnedReward(std::function<void()> handler) {
    handlers_.push_back({{}, false, std::move(handler)});
}

// ---- RewardedVideoService ----------------------------------------------------------------

RewardedVideoService::RewardedVideoService(Engine& engine) : engine_(engine) {}

RewardedVideoService::~RewardedVideoService() {
    // The shared ad is let go while the service is still whole, because its deleter calls Recycle.
    // The remaining ads are then cut loose: those still held outside delete themselves later, and
    // no destructor reaches back into ads_.
    shared_.reset();
    for (RewardedAd* ad : ads_) ad->service_ = nullptr;
    for (auto& ad : spare_) ad->service_ = nullptr;
}

const ServiceSettings& RewardedVideoService::settings() const {
    return engine_.Get<ServiceSettings>();
}

bool RewardedVideoService::reachable() const {
    return engine_.Get<Reachability>().reachable();
}

bool RewardedVideoService::KnownAdUnit(std::string_view adUnitId) const {
    // An empty identifier is refused first, or it would match a setting left empty.
    return !adUnitId.empty() && adUnitId == settings().rewardedAdUnitId;
}

bool RewardedVideoService::Initialize(std::string_view appId) {
    const ServiceSettings& s = settings();
    if (!appId.empty() && (appId == s.appId || appId == s.legacyAppId)) {
        initialized_ = true;
        return true;
    }
    engine_.Get<DebugLog>().Log("rewarded video: unknown application id \"" + std::string(appId) + "\"");
    return false;
}

std::shared_ptr<RewardedAd> RewardedVideoService::CreateRewardedAd(std::string_view adUnitId) {
    RewardedAd* ad = nullptr;
    if (spare_.empty()) {
        ad = new RewardedAd(*this, adUnitId);
    } else {
        ad = spare_.back().release();
        spare_.pop_back();
        ad->Reset(adUnitId);
    }
    ads_.push_back(ad);
    // The last owner hands it back to the service, or deletes it once the service is gone.
    auto release = [](RewardedAd* released) {
        if (RewardedVideoService* service = released->service_)
            service->Recycle(released);
        else
            delete released;
    };
    // The allocator serves the shared pointer's control block; the ad itself comes from new or
    // spare_.
    return std::shared_ptr<RewardedAd>(ad, release, PoolAllocator<RewardedAd>());
}

void RewardedVideoService::Recycle(RewardedAd* ad) {
    // Off the list, the ad gets no more frame time, so a video dropped while showing ends without
    // a reward.
    std::erase(ads_, ad);
    ad->handlers_.clear();  // what they hold goes now, as it went with the ad before
    spare_.emplace_back(ad);
}

std::shared_ptr<RewardedAd> RewardedVideoService::CreateAndLoad(std::string_view adUnitId) {
    auto ad = CreateRewardedAd(adUnitId);
    ad->LoadAd(AdRequest{});
    return ad;
}

RewardedAd& RewardedVideoService::SharedInstance() {
    // Made on first use with no unit, so it can load only once the two-argument LoadAd names one.
    if (!shared_) shared_ = CreateRewardedAd({});
    return *shared_;
}

// Show refuses while another ad is showing, so the first match is the only one.
RewardedAd* RewardedVideoService::showing() const {
    for (RewardedAd* ad : ads_)
        if (ad->IsShowing()) return ad;
    return nullptr;
}

void RewardedVideoService::CloseShowing() {
    if (RewardedAd* ad = showing()) ad->state_ = RewardedAd::State::Empty;
}

// A lost network fails a load on the next frame but does not stop a video. With adLoadSeconds 1
// and frames of 0.25 s, the fourth call makes the ad Loaded. The end of a video is left to
// OnFrameStart, which also counts the reward.
void RewardedAd::Advance(float dt) {
    if (state_ == State::Loading) {
        if (!service_->reachable()) return Fail("no network");
        timer_ -= dt;
        if (timer_ <= 0.0f) state_ = State::Loaded;
    } else if (state_ == State::Showing) {
        timer_ -= dt;
    }
}

void RewardedVideoService::OnFrameStart(Engine& engine) {
    if (ads_.empty()) return;
    float dt = engine.time().unscaledDeltaTime;
    // Advance first, reward after: a handler may create or drop ads.
    scratch_.clear();
    for (RewardedAd* ad : ads_) {
        ad->Advance(dt);
        if (ad->IsShowing() && ad->timer_ <= 0.0f) {
            // Empty before the handlers run, so that a handler can call LoadAd on the same ad at
            // once.
            ad->state_ = RewardedAd::State::Empty;
            // The user who always closes the video early never earns anything.
            if (settings().adOutcome == ServiceSettings::Outcome::Closed) continue;
            ++ad->rewardCount_;
            scratch_.push_back(ad);
        }
    }
    if (scratch_.empty()) return;
    std::vector<RewardedAd*> rewarded = std::move(scratch_);
    scratch_.clear();
    for (RewardedAd* ad : rewarded) {
        // An earlier handler may have let this ad go, so the pointer is only compared until it is
        // found in the list.
        if (std::find(ads_.begin(), ads_.end(), ad) == ads_.end()) continue;
        // A copy, because a handler may register more or drop the ad, which clears handlers_. Ones
        // added now wait for the next reward.
        std::vector<RewardedAd::Handler> handlers = ad->handlers_;
        std::erase_if(ad->handlers_,
                      [](const RewardedAd::Handler& h) { return h.owned && h.life.expired(); });
        // Tested again before each call, since an earlier handler may have destroyed a later one's
        // owner.
        for (const auto& h : handlers)
            if (!h.owned || !h.life.expired()) h.fn();
    }
}

}  // namespace es::platform
