// The suite runs every test with SDL's offscreen display and silent sound: a test that got
// one driver and not the other would open the machine's real sound device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(TestEnvironment, TheDisplayAndSoundDriversArriveTogether) {
  const char* video = std::getenv("SDL_VIDEODRIVER");
  const char* audio = std::getenv("SDL_AUDIODRIVER");
  if (!video && !audio) GTEST_SKIP() << "run outside the suite, with neither driver set";
  ASSERT_NE(video, nullptr) << "SDL_AUDIODRIVER is set but SDL_VIDEODRIVER is not";
  ASSERT_NE(audio, nullptr) << "SDL_VIDEODRIVER=" << video << " but SDL_AUDIODRIVER is not set";
  EXPECT_EQ(std::string(video), "offscreen");
  EXPECT_EQ(std::string(audio), "dummy");
}

}  // namespace
