// The page in Debian's chromium: its download (each file gzipped, as a server sends it), the time
// from navigation to the game's first drawn frame, and the home screen's frame with and without
// multisampling (?msaa=0, 2, 4; software WebGL 2 here, so the figures are for comparing).
//   node bench/web/page_bench.mjs SITE_DIR      (scripts/web --bench builds the site first)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { measureFrames, runBench } from '../../tests/web/browser.mjs';

const site = path.resolve(process.argv[2] ?? 'build/web/site');
let total = 0;
for (const name of ['index.html', 'game.js', 'game.wasm', 'game.data']) {
  const bytes = zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length;
  total += bytes;
  console.log(`${name.padEnd(10)} ${(bytes / 1024).toFixed(0).padStart(6)} KB gzipped`);
}
console.log(`download   ${(total / 1024).toFixed(0).padStart(6)} KB gzipped (${(total / 1e6).toFixed(2)} MB)`);

await runBench(site, async (page, base) => {
  for (const msaa of [4, 2, 0]) {
    const firstFrames = [];
    for (let run = 0; run < 3; ++run) {
      const start = Date.now();
      await page.goto(`${base}?msaa=${msaa}`, { timeout: 60000 });
      await page.waitForFunction(() => window.hg && window.hg.frames >= 1, null,
                                 { timeout: 60000, polling: 'raf' });
      firstFrames.push(Date.now() - start);
    }
    // Home, after the launch screen's seconds.
    await page.waitForTimeout(6000);
    const { fps, workMs } = await measureFrames(page, 5000);
    firstFrames.sort((a, b) => a - b);
    console.log(`msaa ${msaa}: first frame ${firstFrames[1]} ms after navigation (median of 3), ` +
                `home at ${fps.toFixed(1)} frames a second (${(1000 / fps).toFixed(1)} ms a ` +
                `frame), the game's work ${workMs.toFixed(1)} ms a frame`);
  }
});
