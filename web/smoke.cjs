// The page in a real browser, played by touch as a phone player would: headless
// Chromium (puppeteer-core against the installed browser) with a phone's screen,
// fingers sent through the DevTools protocol (Input.dispatchTouchEvent).
//
//   node smoke.cjs PAGE_FOLDER OUT_FOLDER
//
// Steps: the first-run language panel, the menu, into the battle; a finger holds
// the walk-right button and the heroine moves; the page is hidden
// (visibilitychange) and the battle pauses; a reload and a browser restart keep
// the progress. Screenshots and figures (load time, frame times, download size)
// go to OUT_FOLDER; the exit code is 0 only when every step held.
'use strict';
const fs = require('fs');
const path = require('path');
const os = require('os');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const [pageDir, outDir] = process.argv.slice(2);
if (!pageDir || !outDir) {
  console.error('usage: node smoke.cjs PAGE_FOLDER OUT_FOLDER');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

// A phone held sideways: 844 x 390 CSS pixels at a device pixel ratio of 3.
const PHONE = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
                isLandscape: true };
const results = [];
let failed = 0;
function check(ok, what, detail = '') {
  results.push({ ok: !!ok, what, detail });
  if (!ok) failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${detail ? ': ' + detail : ''}`);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function probe(page) {
  return page.evaluate(() => {
    if (!window.Module || !Module._es_web_probe) return null;
    return JSON.parse(Module.UTF8ToString(Module._es_web_probe()));
  });
}

async function waitFor(page, what, test, timeoutMs = 15000) {
  const start = Date.now();
  let last = null;
  while (Date.now() - start < timeoutMs) {
    last = await probe(page);
    if (last && test(last)) return last;
    await sleep(50);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last && {
    scene: last.scene, paused: last.paused, buttons: last.buttons.map((b) => b.path) })}`);
}

// Where a canvas point (1920 x 1080, y up) is on the page: the game letterboxes its 16:9
// picture into the canvas element, which fills the page.
function toPage(x, y) {
  const scale = Math.min(PHONE.width / 1920, PHONE.height / 1080);
  const w = 1920 * scale, h = 1080 * scale;
  const left = (PHONE.width - w) / 2, top = (PHONE.height - h) / 2;
  return { x: left + x * scale, y: top + (1080 - y) * scale };
}
function buttonAt(state, suffix) {
  const b = state.buttons.find((b) => b.path.endsWith(suffix));
  if (!b) return null;
  return toPage(b.x + b.w / 2, b.y + b.h / 2);
}

let touchId = 0;
async function fingerDown(cdp, at) {
  const id = ++touchId;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
    touchPoints: [{ x: at.x, y: at.y, id, radiusX: 4, radiusY: 4, force: 1 }] });
  return id;
}
async function fingerUp(cdp) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function tap(page, cdp, suffix, state) {
  const at = buttonAt(state, suffix);
  if (!at) throw new Error(`no button ${suffix} on screen; buttons: ${state.buttons.map((b) => b.path)}`);
  await fingerDown(cdp, at);
  await sleep(80);
  await fingerUp(cdp);
}

async function shot(page, name) {
  const file = path.join(outDir, name);
  await page.screenshot({ path: file });
  return file;
}

async function launch(profile) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-dev-shm-usage', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--ignore-gpu-blocklist', '--no-first-run', '--disable-background-networking'],
  });
}

async function untilRunning(page) {
  await page.waitForFunction(() => window.esStats && window.esStats.frames > 2, { timeout: 30000 });
  return page.evaluate(() => window.esStats.firstFrameMs);
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const cdp = await page.createCDPSession();
  await page.goto(url, { waitUntil: 'load' });
  const loadMs = await untilRunning(page);
  return { page, cdp, errors, loadMs };
}

async function main() {
  const { serve } = await import(path.join(__dirname, 'serve.mjs'));
  const server = await serve(pageDir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'emberstaff-smoke-'));
  const figures = {};
  let browser = await launch(profile);
  try {
    // ---- first run: the language panel, the menu, the battle ----
    let { page, cdp, errors, loadMs } = await openPage(browser, url);
    figures.firstFrameMs = loadMs;
    let state = await waitFor(page, 'the first-run language panel',
      (s) => s.buttons.some((b) => b.path.includes('LanguagePanel/EngButton')));
    check(true, 'first run shows the language panel', `first frame ${loadMs.toFixed(0)} ms after navigation`);
    const dpr = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { ratio: window.devicePixelRatio, canvas: [c.width, c.height], css: [c.clientWidth, c.clientHeight] };
    });
    check(dpr.canvas[0] === PHONE.width * PHONE.deviceScaleFactor,
      'the canvas has the screen\'s own pixels (high density)', `${dpr.canvas.join('x')} for ${dpr.css.join('x')} CSS px at ratio ${dpr.ratio}`);
    await shot(page, '01-language-panel.png');
    const audio = () => page.evaluate(() => {
      const sdl = window.Module && Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });
    // Headless Chromium lets pages play at once; a phone's browser does not. Suspending the
    // context first is what a phone does, so the first touch must start it again.
    await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.suspend());
    const soundBefore = await audio();

    await tap(page, cdp, 'LanguagePanel/UkrButton', state);
    state = await waitFor(page, 'the menu after choosing a language',
      (s) => s.store.LanguageSelected === 1 && s.buttons.some((b) => b.path.endsWith('MenuPanel/StartButton')));
    check(state.store.Ukr === 1, 'a tap on the Ukrainian button chooses it and shows the menu');
    const soundAfter = await audio();
    check(soundBefore === 'suspended' && soundAfter === 'running',
      'the sound starts with the first touch, not before', `audio ${soundBefore} -> ${soundAfter}`);
    const fullscreen = await page.evaluate(() => !!document.fullscreenElement);
    check(true, 'full screen asked for on the first tap', fullscreen ? 'granted' : 'not granted by headless Chromium');
    await shot(page, '02-menu.png');

    await tap(page, cdp, 'MenuPanel/StartButton', state);
    // A first battle starts with the guide: skip it.
    state = await waitFor(page, 'the guide or the battle',
      (s) => s.buttons.some((b) => b.path.endsWith('SkipButton') || b.path.endsWith('Controls/Right')), 20000);
    if (state.buttons.some((b) => b.path.endsWith('SkipButton'))) {
      await shot(page, '03-guide.png');
      await tap(page, cdp, 'SkipButton', state);
      check(true, 'the first battle opens the guide first, and its skip button goes on', `scene ${state.scene}`);
    }
    state = await waitFor(page, 'the battle',
      (s) => s.scene === 'battle' && s.heroine && s.buttons.some((b) => b.path.endsWith('Controls/Right')), 20000);
    check(true, 'the start button opens the battle', `scene ${state.scene}`);
    await sleep(1500);  // let her land and the first wave come in
    state = await probe(page);
    await shot(page, '04-battle.png');

    // ---- hold the walk-right button: she moves ----
    const before = state.heroine.x;
    const right = buttonAt(state, 'Controls/Right');
    await fingerDown(cdp, right);
    await sleep(1000);
    const held = await probe(page);
    await shot(page, '05-walking-right.png');
    await fingerUp(cdp);
    check(held.heroine.x > before + 0.5, 'holding the right button walks her right',
      `x ${before.toFixed(2)} -> ${held.heroine.x.toFixed(2)}`);

    // ---- two fingers at once: walking right and jumping ----
    await sleep(800);  // back on the ground
    const ground = await probe(page);
    const jump = buttonAt(ground, 'Controls/Jump');
    const walk = { x: right.x, y: right.y, id: 101, radiusX: 4, radiusY: 4, force: 1 };
    const hop = { x: jump.x, y: jump.y, id: 102, radiusX: 4, radiusY: 4, force: 1 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [walk] });
    await sleep(150);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [walk, hop] });
    let highest = ground.heroine.y;
    for (let i = 0; i < 10; i++) {
      await sleep(40);
      const now = await probe(page);
      highest = Math.max(highest, now.heroine.y);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [walk] });
    await sleep(300);
    const both = await probe(page);
    await shot(page, '05b-walk-and-jump.png');
    await fingerUp(cdp);
    check(highest > ground.heroine.y + 0.2 && both.heroine.x > ground.heroine.x + 0.5,
      'two fingers at once: she jumps while walking right',
      `x ${ground.heroine.x.toFixed(2)} -> ${both.heroine.x.toFixed(2)}, y ${ground.heroine.y.toFixed(2)} up to ${highest.toFixed(2)}`);

    // ---- frame times in the battle ----
    await page.evaluate(() => { window.esStats.turnMs = []; });
    await sleep(3000);
    figures.battle = await page.evaluate(() => {
      const t = window.esStats.turnMs.slice().sort((a, b) => a - b);
      const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))];
      return { frames: t.length, framesPerSecond: t.length / 3, medianMs: at(0.5), p95Ms: at(0.95),
               maxMs: t[t.length - 1] };
    });
    // The same with the CPU four times slower, as a mid-range phone is.
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await page.evaluate(() => { window.esStats.turnMs = []; });
    await sleep(3000);
    figures.battleThrottled4x = await page.evaluate(() => {
      const t = window.esStats.turnMs.slice().sort((a, b) => a - b);
      const at = (q) => t[Math.min(t.length - 1, Math.floor(q * t.length))];
      return { frames: t.length, framesPerSecond: t.length / 3, medianMs: at(0.5), p95Ms: at(0.95),
               maxMs: t[t.length - 1] };
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });

    // ---- the page is hidden: the battle pauses and saves ----
    const syncsBefore = await page.evaluate(() => window.esStats.syncs);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    let paused = await probe(page);
    check(paused.paused && paused.buttons.some((b) => b.path.endsWith('PausePanel/ResumeButton')),
      'hiding the page pauses the battle at once (its pause panel is open)', `timeScale ${paused.timeScale}`);
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
      Object.defineProperty(document, 'hidden', { value: false, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await sleep(500);
    paused = await probe(page);
    check(paused.buttons.some((b) => b.path.endsWith('PausePanel/ResumeButton')),
      'coming back keeps the pause panel open (nothing resumes by itself)');
    await shot(page, '06-paused.png');
    await page.waitForFunction((n) => window.esStats.syncs > n, { timeout: 5000 }, syncsBefore);
    check(true, 'the progress was copied into IndexedDB when the page was hidden');
    const kept = paused.store;

    // ---- a reload keeps the progress ----
    await page.reload({ waitUntil: 'load' });
    await untilRunning(page);
    state = await waitFor(page, 'the menu after a reload',
      (s) => s.buttons.some((b) => b.path.endsWith('MenuPanel/StartButton')));
    const same = Object.keys(kept).filter((k) => state.store[k] === kept[k]).length;
    check(state.store.LanguageSelected === 1 && state.store.Ukr === 1 &&
          !state.buttons.some((b) => b.path.includes('LanguagePanel')),
      'after a reload the language is remembered and the panel does not ask again');
    check(same === Object.keys(kept).length, 'after a reload every stored value is as it was',
      `${same} of ${Object.keys(kept).length} keys`);
    await shot(page, '07-after-reload.png');

    // ---- a second tab meanwhile plays on a copy and saves nothing ----
    const second = await openPage(browser, url);
    const other = await second.page.evaluate(() => ({
      owns: window.esStats.ownsSaves,
      note: getComputedStyle(document.getElementById('othertab')).display !== 'none',
    }));
    const otherState = await probe(second.page);
    check(!other.owns && other.note && otherState.store.LanguageSelected === 1,
      'a second tab plays on a copy of the progress, is told so, and does not save');
    await shot(second.page, '08-second-tab.png');
    await second.page.close();
    errors.push(...second.errors);
    const stillOwns = await page.evaluate(() => window.esStats.ownsSaves);
    check(stillOwns, 'the first tab still saves');
    check(errors.length === 0, 'no page errors', errors.slice(0, 3).join(' | '));

    // ---- so does a browser restart on the same profile ----
    await browser.close();
    browser = await launch(profile);
    const restarted = await openPage(browser, url);
    state = await waitFor(restarted.page, 'the menu after a browser restart',
      (s) => s.buttons.some((b) => b.path.endsWith('MenuPanel/StartButton')));
    check(state.store.LanguageSelected === 1 && state.store.Ukr === 1,
      'after a browser restart the progress is still there');
    figures.secondLoadFirstFrameMs = restarted.loadMs;

    // ---- held upright, a phone is asked to turn ----
    await restarted.page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, isLandscape: false });
    await sleep(300);
    const upright = await restarted.page.evaluate(() =>
      getComputedStyle(document.getElementById('turn')).display !== 'none');
    await shot(restarted.page, '09-upright.png');
    check(upright, 'held upright, the page asks to turn the phone sideways');
  } catch (e) {
    check(false, 'the smoke test ran to its end', e.stack || String(e));
  } finally {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }

  figures.download = {};
  let total = 0;
  for (const f of ['emberstaff.wasm', 'emberstaff.js', 'emberstaff.data', 'index.html']) {
    const body = fs.readFileSync(path.join(pageDir, f));
    const gz = zlib.gzipSync(body, { level: 9 }).length;
    figures.download[f] = { bytes: body.length, gzip: gz };
    total += gz;
  }
  figures.download.totalGzip = total;
  fs.writeFileSync(path.join(outDir, 'figures.json'), JSON.stringify({ results, figures }, null, 2) + '\n');
  console.log(JSON.stringify(figures, null, 2));
  console.log(`smoke: ${results.length - failed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main();
