// What the browser test and the browser bench share: the built site served on a free loopback
// port, and Debian's chromium opened as a phone in portrait (software WebGL 2).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

// Serves the files of `site`; `answer(req, res, name)` may answer a request first (true when it
// did). Resolves to the server and its base address.
export async function serveSite(site, answer = () => false) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (answer(req, res, name)) return;
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) ||
        fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    // What web/build.sh gzipped goes out gzipped, as a production server sends it.
    const headers = { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' };
    const packed = `${file}.gz`;
    const gzip = /\bgzip\b/.test(req.headers['accept-encoding'] ?? '') && fs.existsSync(packed);
    if (gzip) Object.assign(headers, { 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' });
    res.writeHead(200, headers);
    fs.createReadStream(gzip ? packed : file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* next */ }
  }
  throw new Error('No chromium on PATH: run web/deps.sh --test');
}

// A fresh profile in a phone-shaped window: touch, 2 device pixels per CSS pixel. Close it with
// closePhone, which removes the profile too.
export async function openPhone(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'hg-web-'));
  const args = ['--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--enable-unsafe-swiftshader',
                '--use-angle=swiftshader', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(), headless: true, args,
    viewport: { width: 390, height: 780 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  return { context, profile };
}

export async function closePhone({ context, profile }) {
  await context.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

// The page's animation frames a second over `ms` and the game's own work per frame
// (hgStatus.frameMs), for the benchmarks.
export async function measureFrames(page, ms) {
  const status = () => page.evaluate(() => window.hg && { frames: window.hg.frames,
                                                           frameMs: window.hg.frameMs });
  let s = await status();
  const start = Date.now(), first = s.frames;
  let work = 0, samples = 0;
  while (Date.now() - start < ms) {
    await page.waitForTimeout(100);
    s = await status();
    work += s.frameMs;
    ++samples;
  }
  return { fps: (s.frames - first) / ((Date.now() - start) / 1000), workMs: work / samples };
}

// Serves `site`, opens a phone whose frames keep their pace without focus, runs `body(page,
// base)` and exits: status 1 (with the reason) when it throws.
export async function runBench(site, body) {
  const { server, base } = await serveSite(site);
  const phone = await openPhone(['--disable-background-timer-throttling']);
  const page = phone.context.pages()[0] ?? await phone.context.newPage();
  let failed = false;
  try {
    await body(page, base);
  } catch (e) {
    console.log(`FAILED: ${e.message}`);
    failed = true;
  } finally {
    await closePhone(phone);
    server.close();
  }
  process.exit(failed ? 1 : 0);
}
