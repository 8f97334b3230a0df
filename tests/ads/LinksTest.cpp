// Promotion and contact links, and the mail-link escaping.
#include "AdFixture.h"

using namespace adtest;

namespace {

// Calls the SDK's link methods and compares the addresses the application was asked to open, and
// the captured log lines, with exact text. The settings given in sdk() all differ, so an address
// built from the wrong field shows up as a mismatch. MyEscapeURL is also called directly, with a
// table of inputs.
class Links : public AdTest {
 protected:
  // Starts the SDK on first use and keeps the pointer, so later calls in one test reach the same
  // object, including any fields changed meanwhile.
  TulvaneSDK* sdk() {
    if (!sdk_)
      sdk_ = start_sdk({{"moreGames", "https://example.com/more"},
                        {"bundleIdentifier", "com.studio.game2"},
                        {"store_web_origin", "https://store.example"},
                        {"first_social_address", "https://social.example/one"},
                        {"second_social_address", "https://social.example/two"},
                        {"contact_address", "hello@studio.example"}});
    return sdk_;
  }
  TulvaneSDK* sdk_ = nullptr;
};

TEST_F(Links, EachLinkOpensItsAddressThenLogsItsLine) {
  struct Case {
    void (TulvaneSDK::*op)();
    const char* url;  // null: nothing opened
    // Null means the call must log nothing, as with SendEmail.
    const char* line;
  };
  const Case cases[] = {
      {&TulvaneSDK::MoreGames, "https://example.com/more", "Visited more fun link"},
      {&TulvaneSDK::RateUsRUL, "https://store.example/store/apps/details?id=com.studio.game2",
       "Visited rate us link"},
      {&TulvaneSDK::FaceBook, "https://social.example/one", "Visited Facebook link"},
      {&TulvaneSDK::Twitter, nullptr, "Visited Twitter link"},
      {&TulvaneSDK::Gmail, "https://social.example/two", "Visited Gamil link"},
      {&TulvaneSDK::SendEmail,
       "mailto:hello@studio.example?subject=com.studio.game2&body=Regarding%20Game%0a", nullptr},
  };
  TulvaneSDK* s = sdk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line ? c.line : "SendEmail");
    size_t opened = t->app().urls().size();
    // Emptied for each case, because the whole captured log is compared below and an extra line
    // fails the test.
    kb::log::clear_captured();
    (s->*c.op)();
    if (c.url) {
      // Stops the test if nothing was opened, since back() would then read an older address or an
      // empty list.
      ASSERT_EQ(t->app().urls().size(), opened + 1);
      EXPECT_EQ(t->app().urls().back().url, c.url);
    } else {
      EXPECT_EQ(t->app().urls().size(), opened);
    }
    std::vector<std::string> lines;
    for (auto& l : kb::log::captured()) lines.push_back(l.text);
    EXPECT_EQ(lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  }
}

TEST_F(Links, EmptySettingsAreUsedAsTheyAre) {
  TulvaneSDK* s = sdk();
  // Empties the four fields checked next but leaves the store origin and contact address, so the
  // links below keep their fixed parts around a blank identifier.
  s->RemoveAndroidIDs();
  EXPECT_TRUE(s->moreGames.empty() && s->bundleIdentifier.empty() && s->bannerID.empty() &&
              s->interestitialID.empty());
  s->RateUsRUL();
  EXPECT_EQ(urls().back(), "https://store.example/store/apps/details?id=");
  s->SendEmail();
  EXPECT_EQ(urls().back(), "mailto:hello@studio.example?subject=&body=Regarding%20Game%0a");
  s->MoreGames();
  EXPECT_EQ(urls().back(), "");
  EXPECT_TRUE(kbtest::TestEngine::logged("Visited more fun link"));
}

// Escapes are lowercase hex, one per UTF-8 byte, so ü becomes %c3%bc. A space gives %20 while a
// literal plus gives %2b, which keeps the two apart, and a percent sign is escaped once, to %25.
// Letters, digits and -._~*() pass unchanged.
TEST_F(Links, MyEscapeUrlFollowsItsThreeSteps) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {"com.tulvane.kerbside", "com.tulvane.kerbside"},
      {"Regarding Game\n", "Regarding%20Game%0a"},
      {"a b  c", "a%20b%20%20c"},
      {"1+1", "1%2b1"},
      {"tab\there\r", "tab%09here%0d"},
      {"-._~*()", "-._~*()"},
      {"@&;:<>=?\"'/\\!#%+$,{}|^[]`",
       "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
      {"Grüße", "Gr%c3%bc%c3%9fe"},
      {"日本", "%e6%97%a5%e6%9c%ac"},
      {"\x7f", "%7f"},
      {"AZaz09", "AZaz09"},
  };
  TulvaneSDK* s = sdk();
  for (const Case& c : cases) EXPECT_EQ(s->MyEscapeURL(c.in), c.out) << c.in;
}

}  // namespace
