#pragma once
// How the ad service's network handles, its subscriber list and the network results
// read through describe (driver get/set/call). Handles and the list read only.
#include <memory>
#include <string>

#include "ads/RewarderVideoEvent.h"
#include "platform/adnet/PrimaryAdNetwork.h"
#include "platform/adnet/VideoAdNetwork.h"
#include "platform/engine/Describe.h"

namespace kb::field_detail {

// A network handle reads as its kind while held, null once released.
template <class H>
struct HandleTraits {
  static Value get(const std::shared_ptr<H>& h, FieldContext&) {
    return h ? Value(label()) : Value();
  }
  static std::string set(std::shared_ptr<H>&, const Value&, FieldContext&) {
    return "a network handle is read only";
  }
  static void copy(std::shared_ptr<H>& dst, const std::shared_ptr<H>& src, const HandleRemap&) {
    dst = src;
  }
  static std::string label();
};
template <>
inline std::string HandleTraits<adnet::InterstitialAd>::label() {
  return "InterstitialAd";
}
template <>
inline std::string HandleTraits<adnet::BannerView>::label() {
  return "BannerView";
}
template <>
inline std::string HandleTraits<adnet::RewardedVideoAd>::label() {
  return "RewardedVideoAd";
}

template <>
struct Traits<std::shared_ptr<adnet::InterstitialAd>> : HandleTraits<adnet::InterstitialAd> {};
template <>
struct Traits<std::shared_ptr<adnet::BannerView>> : HandleTraits<adnet::BannerView> {};
template <>
struct Traits<std::shared_ptr<adnet::RewardedVideoAd>> : HandleTraits<adnet::RewardedVideoAd> {};

// A request reads as its number, null before the first one.
template <>
struct Traits<adnet::AdRequest> {
  static std::string label() { return "AdRequest"; }
  static Value get(const adnet::AdRequest& r, FieldContext&) {
    return r.id ? Value(static_cast<int64_t>(r.id)) : Value();
  }
  static std::string set(adnet::AdRequest&, const Value&, FieldContext&) {
    return "a request is read only";
  }
  static void copy(adnet::AdRequest& dst, const adnet::AdRequest& src, const HandleRemap&) {
    dst = src;
  }
};

// The subscribers read as the paths of their objects ("function" for plain functions).
template <>
struct Traits<RewarderVideoEventList> {
  static std::string label() { return "RewarderVideoEvent[]"; }
  static Value get(const RewarderVideoEventList& list, FieldContext& ctx) {
    std::vector<Value> out;
    for (auto& cb : list.callbacks()) {
      kb::Component* c = cb.target();
      out.push_back(c ? Value(ctx.path_of(&c->game_object())) : Value("function"));
    }
    return Value(std::move(out));
  }
  static std::string set(RewarderVideoEventList&, const Value&, FieldContext&) {
    return "subscribers add and remove themselves";
  }
  // Subscriptions belong to the object that was copied, not to a copy of it.
  static void copy(RewarderVideoEventList&, const RewarderVideoEventList&, const HandleRemap&) {}
};

// Show results as their numbers: failed 0, skipped 1, finished 2.
template <>
struct Arg<adnet::ShowResult> {
  static std::string label() { return "int"; }
  static std::string from(const Value& v, FieldContext& ctx, adnet::ShowResult& out) {
    int i = 0;
    if (auto e = Arg<int>::from(v, ctx, i); !e.empty()) return e;
    if (i < 0 || i > 2) return "a show result is 0 (failed), 1 (skipped) or 2 (finished)";
    out = static_cast<adnet::ShowResult>(i);
    return {};
  }
};

// A reward as {"type": text, "amount": number}.
template <>
struct Arg<adnet::Reward> {
  static std::string label() { return "Reward"; }
  static std::string from(const Value& v, FieldContext&, adnet::Reward& out) {
    const Value* type = v.is_object() ? v.get("type") : nullptr;
    const Value* amount = v.is_object() ? v.get("amount") : nullptr;
    if (!type || !type->is_string() || !amount || !amount->is_number())
      return "expected a reward {\"type\": text, \"amount\": number}";
    out = {type->as_string(), amount->as_number()};
    return {};
  }
};

}  // namespace kb::field_detail
