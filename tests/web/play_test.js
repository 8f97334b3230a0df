'use strict';
// Plays the web build in headless Chromium (WebGL2 on SwiftShader) as a phone would: real touch
// events on the canvas, the page's driver function for the rest, the save in the browser's
// storage. Usage: node play_test.js SITE_DIR. Prints each step, the figures, and
// "N passed, N failed"; exits non-zero when a step fails (the steps after it depend on it).
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require(process.env.KB_PLAYWRIGHT || 'playwright-core');

const site = path.resolve(process.argv[2] || 'build/web/site');
const shots = process.env.KB_WEB_SHOTS || path.join(site, '..', 'shots');
const REF_W = 1280;
const REF_H = 720;
const SELECT = 'Showroom/UI/PlayButtonPanel/SelectButton';

// ---- a static server on the loopback address, for the site folder only ----
const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
};

function serve(dir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://host').pathname);
    const file = path.resolve(dir, '.' + (name === '/' ? '/index.html' : name));
    if (req.method !== 'GET' || !file.startsWith(dir + path.sep) || !fs.existsSync(file)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// ---- the game in a page ----
class Game {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (e) => this.errors.push(e.message));
    page.on('console', (m) => {
      if (m.type() === 'error') this.errors.push(m.text());
    });
  }

  async open(url) {
    await this.page.goto(url);
    await this.page.evaluate(() => window.kerbside.ready);
    this.cdp = await this.page.context().newCDPSession(this.page);
  }

  // One driver command; its answer, which must be ok unless told otherwise.
  async drive(command, { mayFail = false } = {}) {
    const line = JSON.stringify(command);
    const answer = JSON.parse(await this.page.evaluate((l) => window.kerbside.drive(l), line));
    if (!answer.ok && !mayFail) throw new Error(`${line} answered ${JSON.stringify(answer)}`);
    return answer;
  }

  async scene() {
    return (await this.drive({ op: 'scene' })).name;
  }

  async active(objectPath) {
    const o = await this.drive({ op: 'object', path: objectPath });
    return o.exists && o.active;
  }

  // Real frames of the page (the browser's own, not driver steps).
  async frames(n) {
    await this.page.evaluate(
      (count) =>
        new Promise((resolve) => {
          const next = (left) => (left ? requestAnimationFrame(() => next(left - 1)) : resolve());
          next(count);
        }),
      n,
    );
  }

  // Real frames until check() holds, within the given seconds of wall time.
  async until(what, check, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      if (await check()) return;
      if (Date.now() > end) throw new Error(`gave up waiting for ${what} after ${seconds} s`);
      await this.frames(2);
    }
  }

  // The centre of a UI element in reference pixels, found by asking the game which element
  // takes a pointer at each point of a grid.
  async centre(objectPath) {
    const box = await this.page.evaluate(
      ({ p, w, h }) => {
        let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
        for (let y = 4; y < h; y += 8) {
          for (let x = 4; x < w; x += 8) {
            const a = JSON.parse(window.kerbside.drive(JSON.stringify({ op: 'hit', x, y })));
            if (a.path === p || (a.path && a.path.startsWith(p + '/'))) {
              x0 = Math.min(x0, x); y0 = Math.min(y0, y);
              x1 = Math.max(x1, x); y1 = Math.max(y1, y);
            }
          }
        }
        return { x0, y0, x1, y1 };
      },
      { p: objectPath, w: REF_W, h: REF_H },
    );
    if (box.x0 === Infinity) throw new Error(`${objectPath} takes no pointer anywhere on screen`);
    return { x: (box.x0 + box.x1) / 2, y: (box.y0 + box.y1) / 2 };
  }

  // Reference pixels to the page's CSS pixels: the UI keeps its 16:9 reference, scaled to
  // the height (or the width on a narrower screen) and centred.
  async toPage(ref) {
    const { w, h } = await this.page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
    const scale = Math.min(h / REF_H, w / REF_W);
    return {
      x: ref.x * scale + (w - REF_W * scale) / 2,
      y: ref.y * scale + (h - REF_H * scale) / 2,
    };
  }

  // Touch events as a touch screen sends them: every finger down, then all up.
  async touchDown(points) {
    const touchPoints = [];
    for (const [i, p] of points.entries()) {
      const at = await this.toPage(p);
      touchPoints.push({ x: at.x, y: at.y, id: i + 1, radiusX: 4, radiusY: 4, force: 1 });
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
    }
  }

  async touchUp() {
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async tap(objectPath) {
    const at = await this.centre(objectPath);
    await this.touchDown([at]);
    await this.frames(2);
    await this.touchUp();
    await this.frames(2);
  }

  async shot(name) {
    fs.mkdirSync(shots, { recursive: true });
    const file = path.join(shots, name);
    await this.page.screenshot({ path: file });
    return file;
  }
}

// ---- the steps ----
const results = [];
const figures = {};

async function step(name, fn) {
  const start = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`ok    ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL  ${name}: ${e.message}`);
    throw e;
  }
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

function sizes() {
  const out = {};
  for (const name of ['kerbside.wasm', 'kerbside.js', 'kerbside.data', 'index.html']) {
    const data = fs.readFileSync(path.join(site, name));
    out[name] = { raw: data.length, gzip: zlib.gzipSync(data, { level: 9 }).length };
  }
  return out;
}

async function main() {
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: process.env.KB_CHROMIUM || '/usr/bin/chromium',
    // WebGL2 in software: ANGLE on SwiftShader.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
  const phone = { viewport: { width: REF_W, height: REF_H }, isMobile: true, hasTouch: true };
  const context = await browser.newContext(phone);
  const game = new Game(await context.newPage());
  let failed = false;
  try {
    await step('the page starts the game and draws with WebGL2', async () => {
      const start = Date.now();
      await game.open(origin);
      await game.until('the first frame', async () =>
        game.page.evaluate(() => window.kerbside.frames().count > 0));
      figures.first_frame_ms = Math.round(
        await game.page.evaluate(() => window.kerbside.frames().first));
      figures.start_wall_ms = Date.now() - start;
      check(await game.page.evaluate(() => !!document.getElementById('canvas').getContext('webgl2')),
            'the canvas has no WebGL2 context');
      check((await game.scene()) === 'Splash', 'the game did not start on the splash');
    });

    await step('the browser keeps its gestures off the game', async () => {
      await game.page.evaluate(() => {
        window.kbSeen = [];
        for (const type of ['touchstart', 'touchmove', 'touchend', 'contextmenu'])
          window.addEventListener(type, (e) => window.kbSeen.push([type, e.defaultPrevented]));
      });
      // A pinch, a drag that would scroll or pull to refresh, and a long press.
      const mid = { x: REF_W / 2, y: REF_H / 2 };
      await game.touchDown([{ x: mid.x - 40, y: mid.y }, { x: mid.x + 40, y: mid.y }]);
      for (let i = 1; i <= 5; i++) {
        await game.cdp.send('Input.dispatchTouchEvent', {
          type: 'touchMove',
          touchPoints: [
            { x: 600 - 30 * i, y: 360 + 30 * i, id: 1 },
            { x: 680 + 30 * i, y: 360 + 30 * i, id: 2 },
          ],
        });
      }
      await game.page.waitForTimeout(800);
      await game.touchUp();
      await game.frames(3);
      const seen = await game.page.evaluate(() => window.kbSeen);
      const view = await game.page.evaluate(() => ({
        scale: visualViewport.scale, x: scrollX, y: scrollY }));
      check(seen.some(([t]) => t === 'touchstart'), 'no touch reached the page');
      const let_through = seen.filter(([, prevented]) => !prevented).map(([t]) => t);
      check(let_through.length === 0, `the browser kept its default for ${let_through.join(', ')}`);
      check(view.scale === 1 && view.x === 0 && view.y === 0,
            `the page zoomed or scrolled: ${JSON.stringify(view)}`);
    });

    await step('the splash takes the consent by a tap', async () => {
      await game.until('the policy panel', () => game.active('Canvas/PolicyPanel'), 30);
      await game.frames(3);
      await game.shot('splash.png');
      await game.tap('Canvas/PolicyPanel/Card/AgreeButton');
      await game.until('the main menu', async () => (await game.scene()) === 'MainMenu');
      check((await game.drive({ op: 'prefs.get', key: 'Agree', type: 'int' })).value === 1,
            'the consent is not stored');
    });

    await step('Escape is the back key: the showroom goes back to the menu', async () => {
      await game.tap('Canvas/MainMenu/PlayButton');
      await game.until('the showroom', () => game.active(SELECT));
      await game.page.keyboard.press('Escape');
      await game.until('the main menu again', () => game.active('Canvas/MainMenu'));
    });

    await step('the showroom turns by touch and picks a vehicle', async () => {
      await game.tap('Canvas/MainMenu/PlayButton');
      await game.until('the showroom', () => game.active(SELECT));
      const camera = async () => (await game.drive({ op: 'object', path: 'Showroom/Camera' })).position;
      const before = await camera();
      // One finger dragged across the 3D view orbits the camera (the handheld path).
      const from = { x: 400, y: 500 };
      check((await game.drive({ op: 'hit', ...from })).path === null, 'no 3D view to drag at');
      await game.touchDown([from]);
      for (let i = 1; i <= 8; i++) {
        const at = await game.toPage({ x: from.x + 40 * i, y: from.y });
        await game.cdp.send('Input.dispatchTouchEvent',
                            { type: 'touchMove', touchPoints: [{ x: at.x, y: at.y, id: 1 }] });
        await game.frames(1);
      }
      await game.touchUp();
      await game.frames(3);
      const after = await camera();
      check(Math.hypot(after[0] - before[0], after[2] - before[2]) > 0.5,
            `the camera stayed at ${JSON.stringify(after)}`);
      const name = async () =>
        (await game.drive({ op: 'text', path: 'Showroom/UI/TopBar/NameBox/NameText' })).text;
      const first = await name();
      await game.tap('Showroom/UI/PlayButtonPanel/RightArrow');
      await game.until('the next vehicle', async () => (await name()) !== first);
      await game.tap('Showroom/UI/PlayButtonPanel/LeftArrow');
      await game.until('the first vehicle again', async () => (await name()) === first);
      await game.frames(10);
      await game.shot('showroom.png');
      await game.tap(SELECT);
      await game.until('the level screen', async () => (await game.scene()) === 'LevelSelection');
      check((await game.drive({ op: 'prefs.get', key: 'index', type: 'int' })).value === 0,
            'the vehicle picked is not the one shown');
    });

    await step('the first level takes gas and steering from two fingers at once', async () => {
      await game.tap('Canvas/PanelMovement/Page00/Level01');
      await game.until('the level', async () => (await game.scene()) === 'GamePlay');
      await game.drive({ op: 'wait', path: 'Canvas/AllDriveButtonPanel', max_seconds: 10 });
      await game.frames(2);
      const pedal = await game.centre('Canvas/AllDriveButtonPanel/LeftController/Gas');
      const right = await game.centre('Canvas/AllDriveButtonPanel/LeftController/SteerRight');
      await game.touchDown([pedal, right]);
      let inputs = {};
      await game.until('gas and steer together', async () => {
        inputs = (await game.drive({ op: 'vehicle' })).inputs;
        return inputs.gas > 0 && inputs.steer > 0;
      }, 10);
      await game.touchUp();
      await game.until('the pedals let go', async () => {
        inputs = (await game.drive({ op: 'vehicle' })).inputs;
        return inputs.gas === 0 && inputs.steer === 0;
      }, 10);
    });

    await step('the autopilot drives the level to the finish', async () => {
      await game.drive({ op: 'autopilot', on: true });
      // A few seconds in real frames: the figures, and a picture of the level.
      const fps = await game.page.evaluate(() => new Promise((resolve) => {
        const f0 = window.kerbside.frames().count;
        const t0 = performance.now();
        setTimeout(() => resolve(
          (window.kerbside.frames().count - f0) * 1000 / (performance.now() - t0)), 3000);
      }));
      figures.level_fps = Math.round(fps * 10) / 10;
      figures.level_frame_ms = await game.page.evaluate(() => {
        const r = window.kerbside.frames().recent.slice(-60).sort((a, b) => a - b);
        return { median: r[Math.floor(r.length / 2)], worst: r[r.length - 1] };
      });
      await game.shot('level.png');
      // The same again with a change to the save in every frame: each frame commits it and
      // starts a copy into the browser's storage.
      figures.level_frame_ms_saving_every_frame = await game.page.evaluate(() => new Promise((resolve) => {
        const k = window.kerbside;
        const f0 = k.frames().count;
        const s0 = k.storage().syncs;
        const t0 = performance.now();
        let n = 0;
        const write = () => {
          k.drive(JSON.stringify({ op: 'prefs.set', key: 'WebSaveProbe', type: 'int', value: ++n }));
          if (performance.now() - t0 < 3000) return requestAnimationFrame(write);
          const frames = k.frames().count - f0;
          const r = k.frames().recent.slice(-frames).sort((a, b) => a - b);
          resolve({ frames, copies: k.storage().syncs - s0, median: r[Math.floor(r.length / 2)],
                    worst: r[r.length - 1] });
        };
        requestAnimationFrame(write);
      }));
      await game.drive({ op: 'wait', path: 'Canvas/CompletePanel', max_seconds: 240 });
    });

    await step('the finish pays, unlocks the next level and saves it in the browser', async () => {
      const open = await game.drive({ op: 'prefs.get', key: 'OpenLevels', type: 'int' });
      check(open.value === 2, `OpenLevels is ${open.value}, not 2`);
      await game.until('the save to reach the browser storage', async () => {
        const s = await game.page.evaluate(() => window.kerbside.storage());
        return s.syncs > 0 && !s.inFlight && !s.again;
      }, 10);
      const s = await game.page.evaluate(() => window.kerbside.storage());
      check(s.failures === 0, `${s.failures} copies into the browser storage failed`);
      figures.storage_copy_ms = { last: s.lastMs, worst: s.maxMs };
      figures.worst_frame_while_saving_ms =
        await game.page.evaluate(() => window.kerbside.frames().worstWhileSaving);
    });

    await step('the ad at the finish shows on screen and the back key closes it', async () => {
      const showing = async () => (await game.drive({ op: 'ads.state' })).showing;
      await game.until('the interstitial', async () => (await showing()) !== null);
      await game.frames(3);
      await game.shot('ad.png');
      // Its close button shows after a countdown; until then the back key does nothing. Each
      // press is handled before the next look: a press after the ad has gone would reach the game.
      await game.until('Escape to close the ad', async () => {
        await game.page.keyboard.press('Escape');
        await game.frames(3);
        return (await showing()) === null;
      }, 30);
      await game.frames(5);
      await game.shot('complete.png');
    });

    await step('a second tab on the same save is refused', async () => {
      const second = new Game(await context.newPage());
      await second.page.goto(origin);
      await second.page.waitForFunction(() => window.kerbside && window.kerbside.ended(), null,
                                        { timeout: 20000 });
      const ended = await second.page.evaluate(() => window.kerbside.ended());
      check(ended.code === 1, `the second tab ended with code ${ended.code}`);
      check(/another tab/.test(ended.message), `the second tab said: ${ended.message}`);
      const shown = await second.page.textContent('#ended .message');
      check(/another tab/.test(shown), `the page shows: ${shown}`);
      await second.shot('second-tab.png');
      await second.page.close();
      // The first tab plays on.
      check((await game.scene()) === 'GamePlay', 'the first tab stopped');
    });

    await step('a reload keeps the progress', async () => {
      await game.open(origin);
      await game.until('the main menu without the policy panel', async () =>
        (await game.scene()) === 'MainMenu', 30);
      const open = await game.drive({ op: 'prefs.get', key: 'OpenLevels', type: 'int' });
      check(open.value === 2, `after a reload OpenLevels is ${open.value}, not 2`);
      await game.drive({ op: 'click', path: 'Canvas/MainMenu/PlayButton' });
      await game.drive({ op: 'wait', path: SELECT, max_seconds: 5 });
      await game.drive({ op: 'click', path: SELECT });
      await game.drive({ op: 'step', frames: 2 });
      check((await game.scene()) === 'LevelSelection', 'no level screen');
      const level2 = await game.drive({ op: 'get', path: 'Canvas/PanelMovement/Page00/Level02',
                                        component: 'Button', field: 'interactable' });
      check(level2.value === true, 'the second level is not open after the reload');
      await game.frames(5);
      await game.shot('levels.png');
    });

    await step('the loading screen loads the level in slices of frames', async () => {
      await game.drive({ op: 'load', scene: 'Loading' });
      const f0 = await game.page.evaluate(() => window.kerbside.frames().count);
      await game.until('the level', async () => (await game.scene()) === 'GamePlay', 60);
      figures.loading_screen = await game.page.evaluate((from) => {
        const f = window.kerbside.frames();
        const r = f.recent.slice(-(f.count - from));
        return { frames: r.length, worst_ms: Math.max(...r) };
      }, f0);
    });

    await step('a phone screen letterboxes the UI and takes taps where it draws them', async () => {
      const wide = await browser.newContext({
        ...phone, viewport: { width: 844, height: 390 }, deviceScaleFactor: 3 });
      const small = new Game(await wide.newPage());
      // This context has its own storage: a fresh save, so no lock is shared.
      await small.open(origin + '?scene=GamePlay');
      await small.drive({ op: 'wait', path: 'Canvas/AllDriveButtonPanel', max_seconds: 10 });
      await small.frames(5);
      await small.shot('phone-level.png');
      const canvas = await small.page.evaluate(() => {
        const c = document.getElementById('canvas');
        return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight };
      });
      check(canvas.cssW === 844 && canvas.cssH === 390, `the canvas is ${canvas.cssW} x ${canvas.cssH}`);
      check(canvas.w === 844 * 3 && canvas.h === 390 * 3,
            `the canvas draws ${canvas.w} x ${canvas.h} pixels, not the screen's`);
      await small.tap('Canvas/AllButtonPanel/PauseButton');
      await small.until('the pause panel', () => small.active('Canvas/PausePanel'), 10);
      await wide.close();
    });

    await step('the page logged no errors', async () => {
      check(game.errors.length === 0, game.errors.join(' | '));
    });
  } catch (e) {
    failed = true;
  } finally {
    figures.download = sizes();
    console.log('figures ' + JSON.stringify(figures));
    await browser.close();
    server.close();
  }
  const passed = results.filter((r) => r.ok).length;
  console.log(`web: ${passed} passed, ${results.length - passed} failed`);
  process.exit(failed ? 1 : 0);
}

if (require.main === module) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
module.exports = { Game, serve };
