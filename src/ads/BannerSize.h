#pragma once
// Size of the banner, stored as an integer, one to one with the primary network's
// standard sizes.
#include "platform/adnet/PrimaryAdNetwork.h"

enum class BannerSize : int {
  Banner = 0,           // 320 x 50
  MediumRectangle = 1,  // 300 x 250
  IABBanner = 2,        // 468 x 60
  Leaderboard = 3,      // 728 x 90
  SmartBanner = 4,      // full screen width, height chosen by the network
};

// A value outside the enumeration asks for the smart banner, the default size.
inline kb::adnet::AdSize network_size(BannerSize size) {
  using kb::adnet::AdSize;
  switch (size) {
    case BannerSize::Banner:
      return AdSize::banner();
    case BannerSize::MediumRectangle:
      return AdSize::medium_rectangle();
    case BannerSize::IABBanner:
      return AdSize::iab_banner();
    case BannerSize::Leaderboard:
      return AdSize::leaderboard();
    case BannerSize::SmartBanner:
      break;
  }
  return AdSize::smart_banner();
}
