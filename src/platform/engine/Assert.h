#pragma once
// Contracts in code. KB_ASSERT(cond, msg) checks what callers must hold: on in debug,
// sanitizer and fuzz builds, compiled out of release builds (cond is not evaluated there).
// A broken one reports file:line, the condition and the message on stderr and aborts.
// KB_FAIL(msg) is the same report for a state that no build may continue past.
//
// KB_ASSERT_MAIN_THREAD() guards what only the main thread may touch (the object table,
// scene changes, the save file's setters, the frame): the main thread is the one that
// started the engine; with no engine running any thread passes.
#if !defined(KB_ASSERTS) && !defined(NDEBUG)
#define KB_ASSERTS 1
#endif

namespace kb::contract {

[[noreturn]] void fail(const char* condition, const char* message, const char* file, int line);

// The engine's start and end mark the thread its main-thread checks expect.
void set_main_thread();
void clear_main_thread();
bool on_main_thread();

}  // namespace kb::contract

#define KB_FAIL(msg) ::kb::contract::fail(nullptr, (msg), __FILE__, __LINE__)

#if KB_ASSERTS
#define KB_ASSERT(cond, msg) \
  ((cond) ? void(0) : ::kb::contract::fail(#cond, (msg), __FILE__, __LINE__))
#define KB_ASSERT_MAIN_THREAD() \
  KB_ASSERT(::kb::contract::on_main_thread(), "called off the engine's main thread")
#else
#define KB_ASSERT(cond, msg) void(0)
#define KB_ASSERT_MAIN_THREAD() void(0)
#endif
