#pragma once
// What the web build asks of its page (web/page.js), on the main thread. The page owns what
// only a browser has: its storage and the lock on the save, its tabs, its network state.
#include <string>

namespace kb::page {

// True when the page holds the browser lock for this save file (taken before the game started).
bool holds_save_lock(const std::string& path);
// Starts copying the save folder into the browser's persistent storage; returns at once.
void sync_storage();
// Opens the address in a new tab, cut off from this one.
bool open_url(const std::string& url);
// The browser's idea of whether the device is online.
bool online();
// A frame has been run and drawn in this many milliseconds (the page keeps the figures).
void frame_done(double ms);
// The game has ended with this exit code (the page says so; a tab cannot close itself).
void game_ended(int code);

}  // namespace kb::page
