/*
 * Forwards the engine's page calls to the KerbsidePage object in JavaScript, passing strings as
 * pointers into the program's memory and truth values as 0 or 1.
 */
#include "platform/engine/PageWeb.h"

#include <emscripten.h>

// Each calls the page's function of the same name (web/page.js).
EM_JS(int, kb_page_holds_save_lock, (const char* path),
      { return KerbsidePage.holdsSaveLock(UTF8ToString(path)) ? 1 : 0; });
// Nothing comes back, so the caller cannot learn here whether the copy succeeded.
EM_JS(void, kb_page_sync_storage, (), { KerbsidePage.syncStorage(); });
EM_JS(int, kb_page_open_url, (const char* url),
      { return KerbsidePage.openUrl(UTF8ToString(url)) ? 1 : 0; });
EM_JS(int, kb_page_online, (), { return KerbsidePage.online() ? 1 : 0; });
EM_JS(void, kb_page_frame_done, (double ms), { KerbsidePage.frameDone(ms); });
EM_JS(void, kb_page_game_ended, (int code), { KerbsidePage.gameEnded(code); });

namespace kb::page {

// The pointer need only last for the call, since UTF8ToString makes a JavaScript string of it at
// once.
bool holds_save_lock(const std::string& path) { return kb_page_holds_save_lock(path.c_str()); }
void sync_storage() { kb_page_sync_storage(); }
bool open_url(const std::string& url) { return kb_page_open_url(url.c_str()); }
bool online() { return kb_page_online(); }
void frame_done(double ms) { kb_page_frame_done(ms); }
void game_ended(int code) { kb_page_game_ended(code); }

}  // namespace kb::page
