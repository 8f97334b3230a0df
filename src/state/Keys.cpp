/*
 * Builds the per-vehicle store keys: vehicle 3 gives purchased3 but 3BodyPaint, with the number
 * first.
 */
#include "state/Keys.h"

namespace kb::keys {

std::string purchased(int32_t n) { return "purchased" + std::to_string(n); }
std::string front_suspension(int32_t n) { return std::to_string(n) + "FrountSuspension"; }
std::string rear_suspension(int32_t n) { return std::to_string(n) + "RareSuspension"; }
std::string body_paint(int32_t n) { return std::to_string(n) + "BodyPaint"; }

}  // namespace kb::keys
