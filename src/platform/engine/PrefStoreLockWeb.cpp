#include "platform/engine/PageWeb.h"
#include "platform/engine/PrefStore.h"

namespace kb {

// File locks do nothing in the browser's file system. The page takes a browser lock named for
// the save before the game starts and keeps it while it lives; the browser lets it go when the
// tab closes, reloads or crashes, and a second tab on the same save does not get it.
void PrefStore::lock_file() {
  if (!page::holds_save_lock(path_)) {
    throw PrefStoreError("the saved game (" + path_ +
                         ") is open in another tab of this browser; close that tab, then reload "
                         "this one");
  }
}

}  // namespace kb
