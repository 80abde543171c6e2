// The page in Debian's chromium: its download (the bytes chromium receives from the test server,
// which sends what web/build.sh gzipped), the time
// from navigation to the game's first drawn frame, and the home screen's frame with and without
// multisampling (?msaa=0, 2, 4; software WebGL 2 here, so the figures are for comparing).
//   node bench/web/page_bench.mjs SITE_DIR      (scripts/web --bench builds the site first)
import path from 'node:path';
import { measureFrames, runBench } from '../../tests/web/browser.mjs';

const site = path.resolve(process.argv[2] ?? 'build/web/site');

// The body bytes of every response of one load of the page, as they came over the wire.
async function download(page, base) {
  const sizes = [];
  const seen = async (response) => {
    const { responseBodySize } = await response.request().sizes();
    const name = new URL(response.url()).pathname.slice(1) || 'index.html';
    sizes.push({ name, bytes: responseBodySize, encoding: response.headers()['content-encoding'] });
  };
  page.on('response', seen);
  await page.goto(base, { timeout: 60000 });
  await page.waitForFunction(() => window.hg && window.hg.frames >= 1, null, { timeout: 60000 });
  page.off('response', seen);
  let total = 0;
  for (const { name, bytes, encoding } of sizes) {
    total += bytes;
    console.log(`${name.padEnd(10)} ${(bytes / 1024).toFixed(0).padStart(6)} KB (${encoding ?? 'as is'})`);
  }
  console.log(`download   ${(total / 1024).toFixed(0).padStart(6)} KB on the wire (${(total / 1e6).toFixed(2)} MB)`);
}

await runBench(site, async (page, base) => {
  await download(page, base);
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
