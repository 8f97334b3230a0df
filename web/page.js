// The page's side of the game, linked in front of kerbside.js: the save folder in the browser's
// persistent storage and the lock on it, the options the game starts with, the driver function,
// and what the game asks of the page (src/platform/engine/PageWeb.cpp).
var KerbsidePage = (function () {
  'use strict';
  var SAVE_DIR = '/save';
  var SAVE_FILE = SAVE_DIR + '/prefs.sqlite3';
  var LOCK_NAME = 'kerbside-save:' + SAVE_FILE;

  var saveLocked = false;
  var storage = { syncs: 0, failures: 0, inFlight: false, again: false, lastMs: 0, maxMs: 0 };
  var flushedThisFrame = false;
  var frames = { count: 0, first: null, recent: [], worstWhileSaving: 0 };
  var lastError = '';
  var ended = null;

  // ---- the lock on the save ----
  // A browser lock lives as long as the page that holds it: it is let go when the tab closes,
  // reloads or crashes, and a second tab asking for it while the first lives does not get it.
  function takeSaveLock() {
    if (navigator.locks && navigator.locks.request) {
      return new Promise(function (resolve) {
        navigator.locks
          .request(LOCK_NAME, { ifAvailable: true }, function (lock) {
            saveLocked = !!lock;
            resolve();
            // Held until the page goes.
            return lock ? new Promise(function () {}) : undefined;
          })
          .catch(function (e) {
            console.warn('kerbside: the save lock is not available: ' + e);
            resolve();
          });
      });
    }
    return takeHeartbeatLock();
  }

  // Pages that are no secure context have no lock manager: a heartbeat in local storage stands
  // in for it. A tab that dies without letting go is taken over once its beat is 3 s old.
  function takeHeartbeatLock() {
    var key = LOCK_NAME;
    var me = Math.random().toString(36).slice(2) + Date.now().toString(36);
    var read = function () {
      try {
        return JSON.parse(localStorage.getItem(key) || 'null');
      } catch (e) {
        return null;
      }
    };
    var beat = function () {
      localStorage.setItem(key, JSON.stringify({ id: me, at: Date.now() }));
    };
    return new Promise(function (resolve) {
      try {
        var other = read();
        if (other && other.id !== me && Date.now() - other.at < 3000) return resolve();
        beat();
        // Two tabs starting at once both write; the later write wins and the earlier tab sees it.
        setTimeout(function () {
          var owner = read();
          saveLocked = !!owner && owner.id === me;
          if (saveLocked) {
            setInterval(beat, 1000);
            addEventListener('pagehide', function () {
              var o = read();
              if (o && o.id === me) localStorage.removeItem(key);
            });
          }
          resolve();
        }, 250);
      } catch (e) {
        console.warn('kerbside: no storage for the save lock: ' + e);
        resolve();
      }
    });
  }

  // ---- the save folder ----
  // The game's file system lives in memory; the save folder is copied into IndexedDB after each
  // frame that committed, and read back from it before the game starts.
  function mountSave(done) {
    FS.mkdir(SAVE_DIR);
    FS.mount(IDBFS, {}, SAVE_DIR);
    FS.syncfs(true, function (err) {
      if (err) console.warn('kerbside: the saved game cannot be read from this browser: ' + err);
      done();
    });
  }

  function syncStorage() {
    flushedThisFrame = true;
    if (storage.inFlight) {
      // One copy at a time; the writes made meanwhile go out with the next.
      storage.again = true;
      return;
    }
    storage.inFlight = true;
    var start = performance.now();
    FS.syncfs(false, function (err) {
      var ms = performance.now() - start;
      storage.inFlight = false;
      storage.syncs++;
      storage.lastMs = ms;
      storage.maxMs = Math.max(storage.maxMs, ms);
      if (err) {
        storage.failures++;
        console.error('kerbside: the game could not be saved in this browser: ' + err);
      }
      if (storage.again) {
        storage.again = false;
        syncStorage();
      }
    });
  }

  // ---- start-up ----
  function options() {
    var args = ['--prefs', SAVE_FILE, '--content', '/content'];
    var query = new URLSearchParams(location.search);
    var handheld = query.get('handheld');
    // A phone or tablet: touch is the main pointer, so the touch paths of the game run.
    if (handheld === '1' || (handheld !== '0' && matchMedia('(pointer: coarse)').matches))
      args.push('--handheld');
    if (query.has('offline')) args.push('--offline');
    if (query.has('dev')) args.push('--dev');
    if (query.get('scene')) args.push('--scene', query.get('scene'));
    if (query.get('log')) args.push('--log-level', query.get('log'));
    return args;
  }

  Module['arguments'] = options();
  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    // The page names its video driver, so the game does not look for a desktop display.
    ENV['SDL_VIDEODRIVER'] = 'emscripten';
    addRunDependency('kerbside-save');
    takeSaveLock().then(function () {
      mountSave(function () {
        removeRunDependency('kerbside-save');
      });
    });
  });
  var printErr = Module['printErr'] || console.warn.bind(console);
  Module['printErr'] = function (text) {
    if (/^kerbside: |^\[error\]/.test(text)) lastError = text.replace(/^kerbside: |^\[error\] /, '');
    printErr(text);
  };

  // ---- the driver function ----
  // The same protocol as --drive: one JSON command line in, one JSON answer line out.
  var ready = new Promise(function (resolve) {
    Module['postRun'] = [].concat(Module['postRun'] || [], function () {
      resolve();
    });
  });
  window['kerbside'] = {
    drive: function (line) {
      return ccall('kb_drive', 'string', ['string'], [line]);
    },
    ready: ready,
    storage: function () {
      return Object.assign({}, storage);
    },
    frames: function () {
      return { count: frames.count, first: frames.first, recent: frames.recent.slice(),
               worstWhileSaving: frames.worstWhileSaving };
    },
    ended: function () {
      return ended;
    },
  };

  // ---- what the game asks of the page ----
  return {
    holdsSaveLock: function (path) {
      return saveLocked && path === SAVE_FILE;
    },
    syncStorage: syncStorage,
    openUrl: function (url) {
      window.open(url, '_blank', 'noopener,noreferrer');
      return true;
    },
    online: function () {
      return navigator.onLine;
    },
    frameDone: function (ms) {
      frames.count++;
      if (frames.first === null) frames.first = performance.now();
      frames.recent.push(ms);
      if (frames.recent.length > 600) frames.recent.shift();
      // A frame that committed a change and handed the save to the browser's storage.
      if (flushedThisFrame) frames.worstWhileSaving = Math.max(frames.worstWhileSaving, ms);
      flushedThisFrame = false;
    },
    gameEnded: function (code) {
      ended = { code: code, message: code === 0 ? '' : lastError };
      if (Module['kerbsideEnded']) Module['kerbsideEnded'](ended.code, ended.message);
    },
  };
})();
