// The browser build's frame with 2,000 baked figures beside the same frame without them: the
// demo scene at ?demo&crowd=N in Debian's chromium (software WebGL 2, so the figures are for
// comparing, not for phones). Prints the page's animation frames a second and the milliseconds
// of the game's own work per frame (hgStatus.frameMs) for each.
//   node bench/web/crowd_bench.mjs SITE_DIR      (scripts/web --bench builds the site first)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';

const here = path.dirname(new URL(import.meta.url).pathname);
// The browser test's driver (tests/web/node_modules, installed by web/deps.sh --test).
const { chromium } = createRequire(path.join(here, '../../tests/web/package.json'))('playwright-core');

const site = path.resolve(process.argv[2] ?? 'build/web/site');
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(site, name === '/' ? 'index.html' : name);
  if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
  .toString().trim();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hg-web-bench-'));
const args = ['--disable-gpu', '--no-first-run', '--enable-unsafe-swiftshader',
              '--use-angle=swiftshader', '--disable-background-timer-throttling'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const context = await chromium.launchPersistentContext(profile, {
  executablePath: chromiumPath, headless: true, args,
  viewport: { width: 390, height: 780 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
});
const page = context.pages()[0] ?? await context.newPage();
const status = () => page.evaluate(() => window.hg && { frames: window.hg.frames,
                                                         frameMs: window.hg.frameMs });

let failed = false;
try {
  for (const crowd of [0, 2000]) {
    await page.goto(`${base}?demo&crowd=${crowd}`, { timeout: 60000 });
    let s = null;
    for (let i = 0; i < 600 && !(s && s.frames >= 60); ++i) {
      await page.waitForTimeout(100);
      s = await status();
    }
    if (!s || s.frames < 60) throw new Error(`crowd ${crowd}: the demo does not run`);
    const start = Date.now(), first = s.frames;
    let work = 0, samples = 0;
    while (Date.now() - start < 6000) {
      await page.waitForTimeout(100);
      s = await status();
      work += s.frameMs;
      ++samples;
    }
    const seconds = (Date.now() - start) / 1000;
    const fps = (s.frames - first) / seconds;
    console.log(`crowd ${String(crowd).padStart(4)}: ${fps.toFixed(1)} frames a second ` +
                `(${(1000 / fps).toFixed(1)} ms a frame), the game's work ` +
                `${(work / samples).toFixed(1)} ms a frame`);
  }
} catch (e) {
  console.log(`FAILED: ${e.message}`);
  failed = true;
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
