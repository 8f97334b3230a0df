// A background load of the real gameplay scene: its worker parses the scene while the level files
// it includes are parsed on the prefetch threads, and the main thread keeps stepping frames
// meanwhile. The thread sanitizer build runs this to check the hand-overs.
#include <gtest/gtest.h>

#include <thread>

#include "TestEngine.h"

TEST(BackgroundLoad, TheGameplaySceneParsesOnWorkersWhileFramesRun) {
  kb::Engine::Options o;
  o.content_dir = kbtest::content_dir();
  kbtest::TestEngine t(o);
  for (int pass = 0; pass < 2; ++pass) {  // cold, then from the parsed-file cache
    SCOPED_TRACE(pass);
    if (pass == 0) kb::clear_content_cache();
    ASSERT_EQ(t.load("DriverTest"), "");
    auto op = t.start_held_load("GamePlay", 5000);
    ASSERT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(t->active_scene()->name(), "DriverTest");
    op->set_allow_activation(true);
    t.step();
    ASSERT_TRUE(op->done());
    EXPECT_EQ(t->active_scene()->name(), "GamePlay");
    t.step(3);
  }
}
