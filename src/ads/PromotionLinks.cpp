// The ad service's outward links: more games, the store page, two social pages and a
// pre-filled e-mail. Each address goes to the application's opener first, then the log
// line is written.
#include <string_view>

#include "ads/TulvaneSDK.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

// A refused or failed address is logged and recorded by the application.
void open(const std::string& url) { (void)kb::engine().app().open_url(url); }

}  // namespace

void TulvaneSDK::MoreGames() {
  open(moreGames);
  kb::log::info("Visited more fun link");
}

void TulvaneSDK::RateUsRUL() {
  open(store_web_origin + "/store/apps/details?id=" + bundleIdentifier);
  kb::log::info("Visited rate us link");
}

void TulvaneSDK::FaceBook() {
  open(first_social_address);
  kb::log::info("Visited Facebook link");
}

void TulvaneSDK::Twitter() { kb::log::info("Visited Twitter link"); }

void TulvaneSDK::Gmail() {
  open(second_social_address);
  kb::log::info("Visited Gamil link");
}

void TulvaneSDK::SendEmail() {
  open("mailto:" + contact_address + "?subject=" + MyEscapeURL(bundleIdentifier) +
       "&body=" + MyEscapeURL("Regarding Game\n"));
}

std::string TulvaneSDK::MyEscapeURL(std::string url) {
  // 1. Nothing to escape.
  if (url.empty()) return {};
  // 2. Form-data escaping of the UTF-8 bytes: space to "+", control bytes, bytes above
  //    0x7E and these 25 marks to "%" and two lowercase hex digits.
  static constexpr std::string_view kMarks = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(url.size() * 3);
  for (char ch : url) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte == ' ') {
      escaped += '+';
    } else if (byte < 0x20 || byte > 0x7E || kMarks.find(ch) != std::string_view::npos) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0x0F];
    } else {
      escaped += ch;
    }
  }
  // 3. Every "+" becomes "%20"; an input plus is already "%2b", so only spaces change.
  std::string out;
  out.reserve(escaped.size());
  for (char ch : escaped) {
    if (ch == '+')
      out += "%20";
    else
      out += ch;
  }
  return out;
}
