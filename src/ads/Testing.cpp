/*
 * Forwards the test screen's buttons to the ad service. describe publishes the handlers by name,
 * and each one except ReloadScene passes a small lambda to with_sdk, which finds the service and
 * runs the lambda on it.
 */
#include "ads/Testing.h"

#include "ads/TulvaneSDK.h"
#include "platform/engine/Engine.h"

namespace {

// The instance is looked up on each press and not kept, so a handler follows a service that was
// replaced or destroyed in the meantime.
template <class F>
void with_sdk(F&& f) {
  if (TulvaneSDK* sdk = TulvaneSDK::instance.get()) f(*sdk);
}

}  // namespace

void Testing::AdBeforeGP() {
  with_sdk([](TulvaneSDK& s) { s.AdBeforeGamePlay(); });
}
void Testing::ShowBanner() {
  with_sdk([](TulvaneSDK& s) { s.ShowBanner(); });
}
void Testing::HidBanner() {
  with_sdk([](TulvaneSDK& s) { s.HideBanner(); });
}
void Testing::MoreGames() {
  with_sdk([](TulvaneSDK& s) { s.MoreGames(); });
}
void Testing::FaceBook() {
  with_sdk([](TulvaneSDK& s) { s.FaceBook(); });
}
void Testing::Twitter() {
  with_sdk([](TulvaneSDK& s) { s.Twitter(); });
}
void Testing::Gmail() {
  with_sdk([](TulvaneSDK& s) { s.SendEmail(); });
}
void Testing::AdoOnLC() {
  with_sdk([](TulvaneSDK& s) { s.AdOnLevelComplete(); });
}
// Goes straight to the engine, so it needs no ad service.
void Testing::ReloadScene() { kb::engine().load_scene("TulvaneSDK"); }

void Testing::describe(kb::Describer& d) {
  d.method("AdBeforeGP", &Testing::AdBeforeGP);
  d.method("ShowBanner", &Testing::ShowBanner);
  d.method("HidBanner", &Testing::HidBanner);
  d.method("MoreGames", &Testing::MoreGames);
  d.method("FaceBook", &Testing::FaceBook);
  d.method("Twitter", &Testing::Twitter);
  d.method("Gmail", &Testing::Gmail);
  d.method("AdoOnLC", &Testing::AdoOnLC);
  d.method("ReloadScene", &Testing::ReloadScene);
}
