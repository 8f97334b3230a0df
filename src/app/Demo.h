#pragma once
#include <iosfwd>

namespace kb::app {
class Driver;

// A short scripted look at the running game through the driver, printing every
// command and its answer.
void run_demo(Driver& driver, std::ostream& out);

}  // namespace kb::app
