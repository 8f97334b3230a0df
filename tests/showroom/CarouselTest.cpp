// Browsing, ownership and purchase, the notice, the coin read-out and the two exits of the
// showroom, in the small showroom scene.
#include <gtest/gtest.h>

#include "ShowroomFixture.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

namespace {

using kbtest::Showroom;
namespace keys = kb::keys;

// Opening the showroom on an empty store already writes purchased0, so vehicle 0 counts as owned
// without a purchase. It is the first of the list, hence no left arrow.
TEST(Carousel, EmptyStoreShowsTheFreeVehicleReadyToSelect) {
  Showroom s;
  EXPECT_EQ(s.shown(), 0);
  EXPECT_EQ(s.t.prefs().get_int("purchased0"), 1);
  EXPECT_TRUE(s.active("UI/Select"));
  EXPECT_TRUE(s.active("UI/Upgrade"));
  EXPECT_TRUE(s.t.get<kb::Button>("UI/Select")->interactable);
  EXPECT_FALSE(s.active("UI/Purchase"));
  EXPECT_FALSE(s.active("UI/Left"));
  EXPECT_TRUE(s.active("UI/Right"));
  EXPECT_EQ(s.text("UI/Coins"), "0");
  EXPECT_EQ(s.text("UI/Status"), "");
  EXPECT_EQ(s.mc().selectedIndexcar, 0);
}

TEST(Carousel, BothEndsWrapAroundAndTheArrowsFollow) {
  Showroom s;
  struct Step {
    const char* handler;
    int shown;
    bool left, right;
  };
  // At either end one arrow hides and the other keeps its state.
  const Step steps[] = {{"PreviousVehicle", 3, false, false}, {"NextVehicle", 0, false, false},
                        {"NextVehicle", 1, true, true},       {"NextVehicle", 2, true, true},
                        {"NextVehicle", 3, true, false},      {"NextVehicle", 0, false, false}};
  // The steps share one showroom, so their order matters. Going back from 0 to 3 hides the right
  // arrow while the left is still hidden from vehicle 0; going on to 0 leaves both hidden. Only
  // vehicle 1 brings them back. That is why vehicle 0 has no right arrow here, though it has one
  // when the showroom opens.
  for (const Step& step : steps) {
    kb::Value v;
    ASSERT_TRUE(s.t->call_method(&s.mc(), step.handler, {}, &v));
    EXPECT_EQ(s.shown(), step.shown) << step.handler;
    // The static index and the component's own must move together with the vehicle shown.
    EXPECT_EQ(MenuCars::selectedIndex, step.shown);
    EXPECT_EQ(s.mc().selectedIndexcar, step.shown);
    EXPECT_EQ(s.active("UI/Left"), step.left) << "after " << step.handler << " to " << step.shown;
    EXPECT_EQ(s.active("UI/Right"), step.right) << "after " << step.handler << " to " << step.shown;
    EXPECT_TRUE(s.played("Audio/Nose"));
    // Clears the sound of this step, so that the next check can pass only on a sound from the next
    // call.
    s.silence();
  }
  // Browsing alone stores nothing.
  EXPECT_FALSE(s.t.prefs().kind_of(keys::Index));
}

// Vehicles 0 and 2 are owned, 1 and 3 are not, so each step forward changes the ownership shown.
TEST(Carousel, OwnershipShowsAfterThePhysicsStepThatFollowsAChange) {
  Showroom s([](kb::PrefStore& p) { p.set_int("purchased2", 1); });
  s.mc().NextVehicle();
  // Until the next physics step both panels are hidden and the select control stays.
  EXPECT_FALSE(s.active("UI/Purchase"));
  EXPECT_TRUE(s.active("UI/Select"));
  s.physics_step();
  EXPECT_TRUE(s.active("UI/Purchase"));
  EXPECT_FALSE(s.active("UI/Select"));
  EXPECT_FALSE(s.active("UI/Upgrade"));
  EXPECT_EQ(s.text("UI/Purchase/Price"), "4000");
  s.mc().NextVehicle();
  s.physics_step();
  EXPECT_FALSE(s.active("UI/Purchase"));
  EXPECT_TRUE(s.active("UI/Upgrade"));
  s.mc().NextVehicle();
  s.physics_step();
  EXPECT_EQ(s.text("UI/Purchase/Price"), "12000");
  // Two changes without a physics step between them: the owned vehicle 2 is passed over, and the
  // step shows the state of vehicle 1 alone.
  s.mc().PreviousVehicle();
  s.mc().PreviousVehicle();
  s.physics_step();
  EXPECT_FALSE(s.active("UI/Upgrade"));
  EXPECT_EQ(s.text("UI/Purchase/Price"), "4000");
}

// Having exactly the price is enough: 4000 coins buy vehicle 1 and leave 0, while 3999 are refused
// and stay 3999. With 20000 coins vehicle 3 leaves 20000 - 12000 = 8000. Vehicle 0 goes through
// with no coins at all.
TEST(Carousel, PurchaseAtThePriceOrRefusedBeforeAnyWrite) {
  struct Case {
    int vehicle, coins;
    bool bought;
    int coins_after;
  };
  const Case cases[] = {{1, 4000, true, 0},     {1, 3999, false, 3999}, {3, 12000, true, 0},
                        {3, 20000, true, 8000}, {2, 0, false, 0},       {0, 0, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "vehicle " << c.vehicle << " with " << c.coins);
    // The coins and the index go into the store before the showroom is built, so it opens on the
    // vehicle to be bought.
    Showroom s([&](kb::PrefStore& p) {
      p.set_int("Coins", c.coins);
      p.set_int("index", c.vehicle);
    });
    s.silence();
    s.mc().purchaseCar();
    EXPECT_TRUE(s.played("Audio/Click"));
    // The balance, the ownership and the panels are checked straight after the call; the coin
    // read-out is checked only after a physics step.
    EXPECT_EQ(s.coins(), c.coins_after);
    EXPECT_EQ(s.t.prefs().get_int("purchased" + std::to_string(c.vehicle)), c.bought ? 1 : 0);
    EXPECT_EQ(s.active("UI/Alert"), !c.bought);
    EXPECT_EQ(s.active("UI/Select"), c.bought || c.vehicle == 0);
    EXPECT_EQ(s.active("UI/Purchase"), !c.bought && c.vehicle != 0);
    s.physics_step();
    EXPECT_EQ(s.text("UI/Coins"), std::to_string(c.coins_after));
  }
}

// The first failure is at 0 s and the second at 1.0 s. The notice is still up at 1.9 s and gone at
// 2.1 s, so the second failure does not extend it; counted from there it would last until 3.0 s.
TEST(Carousel, TheNoticeLastsTwoSecondsOfGameTimeFromTheFirstFailure) {
  Showroom s([](kb::PrefStore& p) { p.set_int("index", 2); });
  s.mc().purchaseCar();
  s.seconds(1.0);
  s.mc().purchaseCar();  // a second notice while the first is up
  s.seconds(0.9);
  EXPECT_TRUE(s.active("UI/Alert"));
  s.seconds(0.2);
  EXPECT_FALSE(s.active("UI/Alert"));
  // A paused game holds the notice.
  s.mc().purchaseCar();
  // Three seconds at time scale 0 add no game time, so the notice still has its full two seconds
  // to run when the scale returns to 1.
  s.t->set_time_scale(0);
  s.seconds(3);
  EXPECT_TRUE(s.active("UI/Alert"));
  s.t->set_time_scale(1);
  s.seconds(2.1);
  EXPECT_FALSE(s.active("UI/Alert"));
}

TEST(Carousel, BrowsingHidesTheNoticeAtOnce) {
  Showroom s([](kb::PrefStore& p) { p.set_int("index", 1); });
  s.mc().purchaseCar();
  ASSERT_TRUE(s.active("UI/Alert"));
  s.mc().PreviousVehicle();
  EXPECT_FALSE(s.active("UI/Alert"));
  // 2.5 s is longer than the notice's two seconds, so its timed end falls within this wait.
  s.seconds(2.5);  // the running notice ends without showing it again
  EXPECT_FALSE(s.active("UI/Alert"));
}

TEST(Carousel, StoredSelectionIsShownAndOneOutsideTheListShowsVehicleZero) {
  struct Case {
    int stored, shown;
  };
  // The list has four vehicles, 0 to 3. Index 4 is the first one past it, 99 is far past it and -3
  // lies before it; all three show vehicle 0.
  for (const Case c : {Case{2, 2}, Case{3, 3}, Case{99, 0}, Case{4, 0}, Case{-3, 0}}) {
    SCOPED_TRACE(c.stored);
    Showroom s([&](kb::PrefStore& p) {
      p.set_int("index", c.stored);
      p.set_int("Coins", 50000);
    });
    EXPECT_EQ(s.shown(), c.shown);
    EXPECT_EQ(s.mc().selectedIndexcar, c.shown);
    s.mc().purchaseCar();  // buys the vehicle shown, never one past the list
    EXPECT_EQ(s.t.prefs().get_int("purchased" + std::to_string(c.shown)), 1);
    // For a valid index the stored and shown vehicles are the same, and its key has just been
    // written by the purchase, so only the replaced indices are checked for having no key.
    if (c.stored != c.shown)
      EXPECT_FALSE(s.t.prefs().kind_of("purchased" + std::to_string(c.stored)));
    // Confirming writes the vehicle shown over the stored index, so a stored 99 becomes 0.
    s.mc().LoadLevelSelectionFunction();
    EXPECT_EQ(s.t.prefs().get_int("index"), c.shown);
  }
}

TEST(Carousel, ConfirmStoresTheVehicleAndOpensLevelSelection) {
  Showroom s([](kb::PrefStore& p) { p.set_int("purchased1", 1); });
  s.mc().NextVehicle();
  s.silence();
  s.mc().LoadLevelSelectionFunction();
  EXPECT_TRUE(s.active("Menu/Loading"));
  EXPECT_TRUE(s.played("Audio/Click"));
  EXPECT_EQ(s.t.prefs().get_int("index"), 1);
  // No step is run after the call, so this looks at the load request itself, not at a changed
  // scene. The ASSERT guards the dereference below.
  ASSERT_TRUE(s.t->last_requested());
  EXPECT_EQ(s.t->last_requested()->name, "LevelSelection");
}

TEST(Carousel, BackShowsTheMainMenuPanelAndStoresNothing) {
  Showroom s;
  s.mc().LoadMainMenuFunction();
  EXPECT_TRUE(s.active("Menu/MainMenu"));
  EXPECT_TRUE(s.played("Audio/Click"));
  // The step gives a requested scene change the chance to happen; the scene must still be MainMenu
  // afterwards.
  s.t.step();
  EXPECT_EQ(s.t->active_scene()->name(), "MainMenu");
  EXPECT_FALSE(s.t->last_requested());
  EXPECT_FALSE(s.t.prefs().kind_of(keys::Index));
}

// Only a stored Home of 1 shows the panel, and it is then stored as 2. The case starting from 2
// shows no panel, so the next opening would not show it again. The values 0 and 3 are left as they
// are.
TEST(Carousel, HomeFromGameplayShowsTheMainMenuOnce) {
  struct Case {
    int home;
    bool panel;
    int after;
  };
  for (const Case c : {Case{1, true, 2}, Case{2, false, 2}, Case{0, false, 0}, Case{3, false, 3}}) {
    SCOPED_TRACE(c.home);
    Showroom s([&](kb::PrefStore& p) {
      p.set_int("Home", c.home);
      // The stored volume must reach the music source in every case, whether or not the panel
      // shows.
      p.set_float("MusicVolume", 0.3f);
    });
    EXPECT_EQ(s.active("Menu/MainMenu"), c.panel);
    EXPECT_EQ(s.t.prefs().get_int("Home"), c.after);
    EXPECT_FLOAT_EQ(s.t.get<kb::AudioSource>("Audio/Music")->volume, 0.3f);
  }
}

}  // namespace
