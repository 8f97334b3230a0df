/*
 * Ends the process with a report when a contract breaks, and remembers which thread counts as the
 * main one. A default thread id stands for "no engine runs", and in that state the main-thread
 * check passes on every thread.
 */
#include "platform/engine/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kb::contract {
namespace {

// Default (no thread) while no engine runs.
std::atomic<std::thread::id> g_main_thread{};

}  // namespace

void fail(const char* condition, const char* message, const char* file, int line) {
  if (condition)
    std::fprintf(stderr, "%s:%d: KB_ASSERT(%s) failed: %s\n", file, line, condition, message);
  else
    std::fprintf(stderr, "%s:%d: fatal: %s\n", file, line, message);
  // abort() need not flush open streams, so the report is pushed out first.
  std::fflush(stderr);
  std::abort();
}

void set_main_thread() {
  g_main_thread.store(std::this_thread::get_id(), std::memory_order_relaxed);
}
void clear_main_thread() { g_main_thread.store(std::thread::id(), std::memory_order_relaxed); }

bool on_main_thread() {
  std::thread::id main = g_main_thread.load(std::memory_order_relaxed);
  return main == std::thread::id() || main == std::this_thread::get_id();
}

}  // namespace kb::contract
