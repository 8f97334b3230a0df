/*
 * Plays banners, interstitials and the rewarded video as small state machines on the core's clock.
 * A load copies its configured outcome and queues a step that settles the state after the latency.
 * A full-screen show goes onto the core's screen list, whose callback leads to end, which queues
 * the closing events. Queued steps hold their ad strongly, so it lives until they have run. States
 * change in calls and steps on the main thread; only the raising of events is left to the network
 * thread.
 */
#include "platform/adnet/SimulatedPrimaryNetwork.h"

#include <nlohmann/json.hpp>

#include "platform/adnet/SimulatedAdNetworks.h"

namespace kb::adnet {

using Job = SimulatedAdNetworks::Job;

// Content and visibility are independent: a banner can be visible while it is empty, loading or
// failed. It raises no events, so its load step returns an empty job.
class SimBannerView : public BannerView, public std::enable_shared_from_this<SimBannerView> {
 public:
  enum class Content { Empty, Loading, Loaded, Failed };

  SimBannerView(std::weak_ptr<SimulatedAdNetworks> core, std::string unit, AdSize size,
                AdPosition position)
      : core_(std::move(core)), unit(std::move(unit)), size(size), position(position) {}

  void load(const AdRequest&) override {
    auto core = core_.lock();
    if (!core) return;
    const FormatBehaviour& b = core->config().primary.banner;
    content = Content::Loading;
    // Numbers the loads so that a late step cannot overwrite a newer one: if load 2 starts while 1
    // is pending, step 1 finds loads_ at 2 and leaves the content alone.
    uint64_t mine = ++loads_;
    bool fill = b.fill;
    core->schedule(b.latency, false, [self = shared_from_this(), mine, fill]() -> Job {
      if (self->loads_ == mine) self->content = fill ? Content::Loaded : Content::Failed;
      return {};
    });
  }
  void show() override {
    // Only a change from hidden to visible is recorded: show, show, hide, show makes two records.
    if (visible) return;
    visible = true;
    if (auto core = core_.lock()) core->record_banner_show();
  }
  void hide() override { visible = false; }

  // Weak because the core owns the queued steps and those own the ad; a strong pointer back would
  // close a cycle and keep them all alive.
  std::weak_ptr<SimulatedAdNetworks> core_;
  std::string unit;
  AdSize size;
  AdPosition position;
  Content content = Content::Empty;
  bool visible = false;

 private:
  uint64_t loads_ = 0;  // the latest load decides the content
};

// Goes from Created to Requested, then to Loaded or Failed; a shown ad goes from Loaded through
// Showing to Closed. destroy ends it from any state. No path leads back to Created, so another ad
// needs a new handle.
class SimInterstitial : public InterstitialAd,
                        public std::enable_shared_from_this<SimInterstitial> {
 public:
  enum class State { Created, Requested, Loaded, Failed, Showing, Closed, Destroyed };

  SimInterstitial(std::weak_ptr<SimulatedAdNetworks> core, std::string unit)
      : core_(std::move(core)), unit(std::move(unit)) {}

  void load(const AdRequest&) override {
    auto core = core_.lock();
    if (!core || state != State::Created) return;  // a handle loads once
    state = State::Requested;
    const FormatBehaviour& b = core->config().primary.interstitial;
    // Fill and message are copied here, so a configuration change during the latency does not
    // alter this load.
    core->schedule(b.latency, true,
                   [self = shared_from_this(), fill = b.fill, message = b.fail_message]() -> Job {
                     // A handle destroyed while loading ends here, without a loaded or failed
                     // event.
                     if (self->state != State::Requested) return {};
                     if (fill) {
                       self->state = State::Loaded;
                       return [self] { self->on_loaded.raise(); };
                     }
                     self->state = State::Failed;
                     return [self, message] { self->on_failed_to_load.raise(message); };
                   });
  }

  void show() override {
    auto core = core_.lock();
    if (!core || state != State::Loaded) return;
    const PrimaryBehaviour& p = core->config().primary;
    // Leaves the state at Loaded and raises no event; only the failed record shows that the call
    // was made.
    if (p.player == PlayerAction::Fail) {
      core->record_failed_show("primary", "interstitial");
      return;
    }
    state = State::Showing;
    auto self = shared_from_this();
    // Queued before the ad goes on screen, so that opening comes before closing even when
    // show_seconds is 0: opening takes seq 7, the end timer 8, and the closing step that the timer
    // queues takes 9, all due at the same time.
    core->schedule(0, true, [self]() -> Job {
      if (self->state == State::Destroyed) return {};
      return [self] { self->on_opening.raise(); };
    });
    screen_id_ = core->put_on_screen("primary", "interstitial", p.player, p.show_seconds,
                                     [self](PlayerAction how) { self->end(how); });
  }

  void destroy() override {
    // Taking the ad off the screen also discards the callback to end, so no closing step is
    // queued.
    if (state == State::Showing)
      if (auto core = core_.lock()) core->remove_from_screen(screen_id_);
    state = State::Destroyed;
  }

  // Folds the seven states into four words: a handle not yet loaded counts as "requested", one on
  // screen still as "loaded", and a destroyed one as "closed".
  const char* state_name() const {
    switch (state) {
      case State::Created:
      case State::Requested:
        return "requested";
      case State::Loaded:
      case State::Showing:
        return "loaded";
      case State::Failed:
        return "failed";
      case State::Closed:
      case State::Destroyed:
        return "closed";
    }
    return "requested";
  }

  std::weak_ptr<SimulatedAdNetworks> core_;
  std::string unit;
  State state = State::Created;

 private:
  // Called by the core once the ad is off its screen list. The state changes at once, while the
  // events wait for the queued step.
  void end(PlayerAction how) {
    auto core = core_.lock();
    if (!core || state != State::Showing) return;
    state = State::Closed;
    core->schedule(0, true, [self = shared_from_this(), how]() -> Job {
      // Covers a destroy that comes between the end of the show and this step.
      if (self->state == State::Destroyed) return {};
      return [self, how] {
        // Leaving is raised before closed; each other way of ending raises closed alone.
        if (how == PlayerAction::Leave) self->on_leaving_application.raise();
        self->on_closed.raise();
      };
    });
  }

  uint64_t screen_id_ = 0;
};

// Unlike an interstitial, this one object is used again and again: after Failed or Used a new load
// starts it over. It has no destroy, so its show and closing steps need no check for one.
class SimRewardedVideo : public RewardedVideoAd,
                         public std::enable_shared_from_this<SimRewardedVideo> {
 public:
  enum class State { Empty, Requested, Loaded, Failed, Showing, Used };

  explicit SimRewardedVideo(std::weak_ptr<SimulatedAdNetworks> core) : core_(std::move(core)) {}

  void load(const AdRequest&, std::string_view unit_id) override {
    auto core = core_.lock();
    // One video at a time: a load while one is loading, loaded or playing is ignored.
    if (!core || state == State::Requested || state == State::Loaded || state == State::Showing)
      return;
    unit = std::string(unit_id);
    state = State::Requested;
    uint64_t mine = ++loads_;
    const FormatBehaviour& b = core->config().primary.rewarded;
    core->schedule(
        b.latency, true,
        [self = shared_from_this(), mine, fill = b.fill, message = b.fail_message]() -> Job {
          if (self->loads_ != mine || self->state != State::Requested) return {};
          if (fill) {
            self->state = State::Loaded;
            return [self] { self->on_loaded.raise(); };
          }
          self->state = State::Failed;
          return [self, message] { self->on_failed_to_load.raise(message); };
        });
  }

  // False from the moment a show begins, so a used video has to be loaded again.
  bool is_loaded() const override { return state == State::Loaded; }

  void show() override {
    auto core = core_.lock();
    if (!core || state != State::Loaded) return;
    const PrimaryBehaviour& p = core->config().primary;
    if (p.player == PlayerAction::Fail) {
      core->record_failed_show("primary", "rewarded");
      return;
    }
    state = State::Showing;
    auto self = shared_from_this();
    core->schedule(0, true, [self]() -> Job {
      // Both events share one job, so no other network event can come between opening and started.
      return [self] {
        self->on_opening.raise();
        self->on_started.raise();
      };
    });
    // The reward is copied when the show begins; changing the configuration during the video does
    // not change what is paid out.
    core->put_on_screen("primary", "rewarded", p.player, p.show_seconds,
                        [self, reward = p.reward](PlayerAction how) { self->end(how, reward); });
  }

  std::weak_ptr<SimulatedAdNetworks> core_;
  std::string unit;
  State state = State::Empty;

 private:
  void end(PlayerAction how, Reward reward) {
    auto core = core_.lock();
    if (!core) return;
    // Set before the closing events are raised, so a handler of on_closed already finds the object
    // ready for another load.
    state = State::Used;
    core->schedule(0, true, [self = shared_from_this(), how, reward]() -> Job {
      return [self, how, reward] {
        // Only a finished video earns the reward, and it is raised before closed, so a closed
        // handler can already know whether the player earned it.
        if (how == PlayerAction::Finish) self->on_rewarded.raise(reward);
        if (how == PlayerAction::Leave) self->on_leaving_application.raise();
        self->on_closed.raise();
      };
    });
  }

  uint64_t loads_ = 0;
};

SimulatedPrimaryNetwork::SimulatedPrimaryNetwork(SimulatedAdNetworks& core) : core_(core) {}
SimulatedPrimaryNetwork::~SimulatedPrimaryNetwork() = default;

// Creating and loading ads does not depend on this call; the flag and id only feed add_state. A
// second call replaces the id.
void SimulatedPrimaryNetwork::initialize(std::string_view app_id) {
  initialized_ = true;
  app_id_ = std::string(app_id);
}

// Gives each request its own number, though the simulated loads ignore the request they receive.
AdRequest SimulatedPrimaryNetwork::build_request() { return AdRequest{next_request_++}; }

std::shared_ptr<BannerView> SimulatedPrimaryNetwork::create_banner_view(std::string_view unit_id,
                                                                        AdSize size,
                                                                        AdPosition position) {
  auto view =
      std::make_shared<SimBannerView>(core_.weak_from_this(), std::string(unit_id), size, position);
  // Earlier views stay in the list, so its size is the number created; add_state describes only
  // the newest.
  banners_.push_back(view);
  return view;
}

std::shared_ptr<InterstitialAd> SimulatedPrimaryNetwork::create_interstitial(
    std::string_view unit_id) {
  auto ad = std::make_shared<SimInterstitial>(core_.weak_from_this(), std::string(unit_id));
  interstitials_.push_back(ad);
  return ad;
}

std::shared_ptr<RewardedVideoAd> SimulatedPrimaryNetwork::rewarded_video() {
  // Made on first use and then shared: every caller gets the same object, with the same state and
  // subscribers.
  if (!rewarded_) rewarded_ = std::make_shared<SimRewardedVideo>(core_.weak_from_this());
  return rewarded_;
}

// Speaks for the newest handle only, and is an empty string before the first is created.
std::string SimulatedPrimaryNetwork::interstitial_state() const {
  return interstitials_.empty() ? std::string() : interstitials_.back()->state_name();
}

void SimulatedPrimaryNetwork::add_state(nlohmann::json& out) const {
  using nlohmann::json;
  // These defaults stand when no banner view has been created yet.
  json banner = {{"views_created", banners_.size()},
                 {"visible", false},
                 {"loaded", false},
                 {"size", nullptr},
                 {"position", nullptr}};
  if (!banners_.empty()) {
    const SimBannerView& b = *banners_.back();
    banner["visible"] = b.visible;
    banner["loaded"] = b.content == SimBannerView::Content::Loaded;
    // A standard banner gives [320, 50]; a smart one gives the word, since its stored width and
    // height are 0.
    banner["size"] = b.size.smart ? json("smart") : json::array({b.size.width, b.size.height});
    banner["position"] = static_cast<int>(b.position);
  }
  out["banner"] = banner;
  out["interstitial"] = interstitials_.empty() ? json(nullptr) : json(interstitial_state());
  out["rewarded_loaded"] = rewarded_ && rewarded_->is_loaded();
  // Takes a pointer so that a missing unit becomes null in the output. The rewarded unit is also
  // null until its first accepted load fills it in.
  auto unit = [](const std::string* s) { return s ? json(*s) : json(nullptr); };
  out["primary"] = {
      {"initialized", initialized_},
      {"app_id", initialized_ ? json(app_id_) : json(nullptr)},
      {"unit_ids",
       {{"banner", unit(banners_.empty() ? nullptr : &banners_.back()->unit)},
        {"interstitial", unit(interstitials_.empty() ? nullptr : &interstitials_.back()->unit)},
        {"rewarded", unit(rewarded_ && !rewarded_->unit.empty() ? &rewarded_->unit : nullptr)}}}};
}

}  // namespace kb::adnet
