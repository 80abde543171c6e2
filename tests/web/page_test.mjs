// The browser build in Debian's chromium: the page loads, the game draws frames in WebGL 2, a
// real touch tap and a mouse drag reach the UI, the data directory survives a reload, and a
// screenshot is left for people to look at.
//   node tests/web/page_test.mjs SITE_DIR [SCREENSHOT.png]
import fs from 'node:fs';
import path from 'node:path';
import { closePhone, openPhone, serveSite } from './browser.mjs';

const site = path.resolve(process.argv[2] ?? 'build/web/site');
const screenshot = path.resolve(process.argv[3] ?? path.join(path.dirname(site), 'page.png'));
const kTimeoutMs = 60000;

const results = { passed: 0, failed: 0 };
function check(name, ok, detail = '') {
  if (ok) results.passed++;
  else results.failed++;
  console.log(`${ok ? 'ok' : 'FAILED'}: ${name}${!ok && detail ? ` (${detail})` : ''}`);
  return ok;
}

// Answers for the download probe: small, too large (said up front, or found while streaming),
// missing, and one that takes long enough to be cancelled.
const probeRoutes = {
  '/probe/ok': (res) => res.writeHead(200, { 'Content-Type': 'text/plain' }).end('hello'),
  '/probe/big': (res) => res.writeHead(200, { 'Content-Length': '1000' }).end('x'.repeat(1000)),
  '/probe/stream': (res) => {
    res.writeHead(200, { 'Content-Type': 'application/octet-stream' });
    let sent = 0;
    const timer = setInterval(() => {
      if (sent++ >= 20 || res.destroyed) { clearInterval(timer); res.end(); return; }
      res.write('y'.repeat(40));
    }, 20);
  },
  '/probe/missing': (res) => res.writeHead(404).end('no'),
  '/probe/slow': (res) => setTimeout(() => res.writeHead(200).end('late'), 3000),
};
const { server, base } = await serveSite(site, (req, res, name) => {
  if (probeRoutes[name]) {
    probeRoutes[name](res);
    return true;
  }
  if (name === '/fetch_probe.html') {
    const urls = new URL(req.url, 'http://x').searchParams.getAll('url');
    res.writeHead(200, { 'Content-Type': 'text/html' }).end(
        `<!doctype html><script>var Module = { arguments: ${JSON.stringify(urls)},
         print: (t) => console.log(t), printErr: (t) => console.warn(t) };</script>
         <script src="fetch_probe.js"></script>`);
    return true;
  }
  return false;
});
const phone = await openPhone();
const { context } = phone;

const page = context.pages()[0] ?? await context.newPage();
const consoleLines = [];
page.on('console', (m) => consoleLines.push(m.text()));
page.on('pageerror', (e) => consoleLines.push(`page error: ${e.message}`));

const status = () => page.evaluate(() => window.hg && {
  frames: window.hg.frames, log: window.hg.log.slice(), stopped: window.hg.stopped,
  synced: Module.hgDataSync ? Module.hgDataSync.done : 0 });
async function waitFor(what, test, timeout = kTimeoutMs) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await status();
    if (last && test(last)) return last;
    await page.waitForTimeout(100);
  }
  return null;
}
const hasLine = (s, text) => s.log.some((l) => l.includes(text));
// Where the game says a tap on that element lands, once it is on the screen; null if never.
async function locate(name, timeout = 5000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const point = await page.evaluate((n) => window.hg.locate(n), name);
    if (point) return point;
    await page.waitForTimeout(100);
  }
  return null;
}

async function load(url) {
  await page.goto(url, { timeout: kTimeoutMs });
  const running = await waitFor('frames', (s) => s.frames >= 30);
  check(`${url}: the game draws frames`, running !== null,
        `status ${JSON.stringify(await status())}; console: ${consoleLines.slice(-10).join(' | ')}`);
  if (!running) throw new Error(`${url} did not start`);
  return running;
}

try {
  // The engine's demo: a real touch tap and a mouse drag on its UI.
  const demo = await load(`${base}?demo`);
  check('the window is a WebGL 2 canvas at the device pixel ratio',
        demo.log.some((l) => /^Window: 780x1560 pixels.*WebGL 2/.test(l)),
        demo.log.filter((l) => l.startsWith('Window')).join(' | '));
  const button = await locate('btn_PlaySound');
  if (check('the demo button is on the page', button !== null)) {
    await page.touchscreen.tap(button.x, button.y);
    check('a touch tap clicks the button',
          (await waitFor('click', (s) => hasLine(s, 'Demo: sound played'), 5000)) !== null);
    const audio = await page.evaluate(() => window.hg.audio);
    check('the sound runs after the first touch', audio === 'running', audio);
  }
  const handle = await locate('sld_Fill/Handle Area/Handle');
  if (check('the slider is on the page', handle !== null)) {
    const fills = (s) => s.log.filter((l) => l.startsWith('Demo: fill')).length;
    const before = fills(await status());
    await page.mouse.move(handle.x, handle.y);
    await page.mouse.down();
    for (let i = 1; i <= 10; i++) await page.mouse.move(handle.x - i * 20, handle.y);
    await page.mouse.up();
    check('a mouse drag moves the slider',
          (await waitFor('fill', (s) => fills(s) > before, 5000)) !== null);
  }
  // A tap on the name field brings up the phone's keyboard (a focused text box); what it types,
  // and a backspace as phone keyboards send it (the box's text shrinking), reach the field.
  const field = await locate('inp_Name');
  if (check('the name field is on the page', field !== null)) {
    await page.touchscreen.tap(field.x, field.y);
    await page.waitForTimeout(200);
    check('a tap on a text field focuses the keyboard box',
          await page.evaluate(() => document.activeElement && document.activeElement.id) ===
              'hg-keyboard');
    await page.keyboard.insertText('Clawx');
    await page.evaluate(() => {
      const box = document.getElementById('hg-keyboard');
      box.value = '';
      box.dispatchEvent(new Event('input'));
    });
    await page.waitForTimeout(200);
    await page.touchscreen.tap(button.x, button.y);  // Pressing elsewhere ends the edit.
    check('typing on the phone keyboard names the hand',
          (await waitFor('name', (s) => s.log.includes('Demo: name Claw'), 5000)) !== null,
          (await status()).log.filter((l) => l.startsWith('Demo: name')).join(' | '));
    await page.waitForTimeout(500);
    check('the keyboard goes when the edit ends',
          await page.evaluate(() => document.activeElement && document.activeElement.id) !==
              'hg-keyboard');
  }
  await page.screenshot({ path: screenshot.replace(/\.png$/, '-demo.png') });

  // Render to texture in WebGL 2: in the preview demo a second camera draws a red box and a
  // yellow ball into a texture that a picture on the screen shows.
  await load(`${base}?demo=preview`);
  const picture = await locate('img_Preview');
  if (check('the render-to-texture picture is on the page', picture !== null)) {
    await page.waitForTimeout(500);
    const png = (await page.screenshot({ scale: 'css' })).toString('base64');
    const seen = await page.evaluate(async ({ png, x, y }) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      const g = canvas.getContext('2d');
      g.drawImage(image, 0, 0);
      const r = 80;
      const d = g.getImageData(x - r, y - r, 2 * r, 2 * r).data;
      let red = 0, yellow = 0;
      for (let i = 0; i < d.length; i += 4) {
        red += d[i] > 150 && d[i + 1] < 70 && d[i + 2] < 70 ? 1 : 0;
        yellow += d[i] > 150 && d[i + 1] > 130 && d[i + 2] < 80 ? 1 : 0;
      }
      return { red, yellow };
    }, { png, x: Math.round(picture.x), y: Math.round(picture.y) });
    check('a second camera draws the picture in WebGL 2', seen.red > 200 && seen.yellow > 200,
          JSON.stringify(seen));
  }

  // The game: it launches on a fresh profile, a touch opens its settings, and what it saved
  // when the page was hidden is in the browser's storage after a reload.
  const fresh = await load(base);
  check('a fresh profile starts with an empty data directory',
        hasLine(fresh, 'Data directory /data: 0 files kept by the browser'));
  const gear = await locate('OnClickBtnSetting', 30000);
  if (check('the game shows its settings button', gear !== null)) {
    await page.touchscreen.tap(gear.x, gear.y);
    check('a touch on the settings button opens the settings', (await locate('tg_Music')) !== null);
    await page.waitForTimeout(500);  // The popup's opening animation.
    await page.screenshot({ path: screenshot });
    console.log(`Screenshots: ${screenshot} and its -demo twin`);
    const back = await locate('OnClickBtnBack');
    if (check('the settings have a close button', back !== null)) {
      await page.touchscreen.tap(back.x, back.y);
      const end = Date.now() + 5000;
      while (Date.now() < end && (await page.evaluate(() => window.hg.locate('tg_Music'))))
        await page.waitForTimeout(100);
      check('a touch on the close button closes them',
            (await page.evaluate(() => window.hg.locate('tg_Music'))) === null);
    }
  }

  // The page going to the background pauses the game, which saves; the copy follows at once.
  const syncedBefore = (await status()).synced;
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange', { bubbles: true }));
  });
  const paused = await waitFor('pause sync', (s) => s.synced > syncedBefore, 10000);
  check('hiding the page saves and copies the data to the browser storage', paused !== null);
  const saved = await page.evaluate(() => {
    const names = [];
    const walk = (dir) => {
      for (const n of Module.FS.readdir(dir)) {
        if (n === '.' || n === '..') continue;
        const p = `${dir}/${n}`;
        if (Module.FS.isDir(Module.FS.stat(p).mode)) walk(p); else names.push(p.slice(6));
      }
    };
    walk('/data');
    return names.sort();
  });
  const kept = await load(base);
  const line = kept.log.find((l) => l.startsWith('Data directory /data:')) ?? '';
  check('the reloaded game finds every file it had saved',
        saved.length >= 1 && saved.every((n) => line.includes(n)),
        `saved ${saved.join(', ')}; ${line}`);

  const failures = await page.evaluate(() => (Module.hgDataSync ? Module.hgDataSync.failed : 0));

  // Without IndexedDB (as in some private modes) the game still plays, and says once that its
  // progress will not be kept.
  {
    const bare = await context.newPage();
    await bare.addInitScript(() => {
      Object.defineProperty(window, 'indexedDB', { configurable: true, get: () => undefined });
    });
    const errorsSeen = [];
    const bareConsole = [];
    bare.on('pageerror', (e) => errorsSeen.push(e.message));
    bare.on('console', (m) => bareConsole.push(m.text()));
    await bare.goto(base, { timeout: kTimeoutMs });
    const end = Date.now() + kTimeoutMs;
    let s = null;
    while (Date.now() < end) {
      s = await bare.evaluate(() => window.hg && { frames: window.hg.frames, log: window.hg.log });
      if (s && s.frames >= 120) break;
      await bare.waitForTimeout(100);
    }
    check('without IndexedDB the game still runs', !!s && s.frames >= 120 && errorsSeen.length === 0,
          `${errorsSeen.join(' | ')}; console: ${bareConsole.slice(-5).join(' | ')}`);
    await bare.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      document.dispatchEvent(new Event('visibilitychange', { bubbles: true }));
    });
    await bare.waitForTimeout(1000);
    const log = (await bare.evaluate(() => window.hg && window.hg.log)) ?? [];
    const said = log.filter((l) => l.includes("Cannot store the data directory in the browser"));
    check('without IndexedDB the player is told once that progress is not kept', said.length === 1,
          `${said.length} times`);
    await bare.close();
  }

  // Downloads through the browser's fetch, when the probe was built (scripts/web --test).
  if (fs.existsSync(path.join(site, 'fetch_probe.js'))) {
    const at = (route) => `${base}probe/${route}`;
    const urls = [at('ok'), at('big'), at('stream'), at('missing'), 'ftp://x/y',
                  `cancel:${at('slow')}`];
    const query = urls.map((u) => `url=${encodeURIComponent(u)}`).join('&');
    const start = consoleLines.length;
    await page.goto(`${base}fetch_probe.html?${query}`, { timeout: kTimeoutMs });
    const answer = async (url) => {
      const end = Date.now() + 10000;
      while (Date.now() < end) {
        const line = consoleLines.slice(start).find((l) => l.startsWith(`probe ${url}: `));
        if (line) return line.slice(`probe ${url}: `.length);
        await page.waitForTimeout(50);
      }
      return 'no answer';
    };
    const expected = [
      [at('ok'), /^ok=1 status=200 bytes=5 error=$/],
      [at('big'), /^ok=0 status=\d+ bytes=0 error=the answer is larger than 64 bytes$/],
      [at('stream'), /^ok=0 status=\d+ bytes=0 error=the answer is larger than 64 bytes$/],
      [at('missing'), /^ok=0 status=404 bytes=0 error=HTTP status 404$/],
      ['ftp://x/y', /^ok=0 status=0 bytes=0 error=refused: only http and https/],
      [`cancel:${at('slow')}`, /^ok=0 status=0 bytes=0 error=cancelled$/],
    ];
    for (const [url, pattern] of expected) {
      const got = await answer(url);
      check(`a download of ${url} is answered right`, pattern.test(got), got);
    }
    const answers = () => consoleLines.slice(start).filter((l) => /^probe \S+: /.test(l)).length;
    await page.waitForTimeout(3500);  // The slow answer would have arrived by now.
    check('every download is answered once', answers() === urls.length, `${answers()} answers`);
  }
  check('no copy to the browser storage failed', failures === 0);
  const pageErrors = consoleLines.filter((l) => l.startsWith('page error') || l.includes('Aborted('));
  check('the page raised no script errors', pageErrors.length === 0, pageErrors.join(' | '));
} catch (e) {
  check('the page test ran to the end', false, e.message);
} finally {
  await closePhone(phone);
  server.close();
}
console.log(`web: ${results.passed} passed, ${results.failed} failed`);
process.exit(results.failed === 0 ? 0 : 1);
