// Ops on the driver itself: quit.
#include "app/DriverOps.h"

namespace kb::app {
namespace {

json quit(const json&) {
  driver_state().end = true;
  return json::object();
}

}  // namespace

void add_control_ops() { add_driver_op("quit", quit); }

}  // namespace kb::app
