// The browser build's frame with 2,000 baked figures beside the same frame without them: the
// demo scene at ?demo&crowd=N in Debian's chromium (software WebGL 2, so the figures are for
// comparing, not for phones). Prints the page's animation frames a second and the milliseconds
// of the game's own work per frame (hgStatus.frameMs) for each.
//   node bench/web/crowd_bench.mjs SITE_DIR      (scripts/web --bench builds the site first)
import path from 'node:path';
// The browser test's server and phone (its driver in tests/web/node_modules, from web/deps.sh).
import { measureFrames, runBench } from '../../tests/web/browser.mjs';

const site = path.resolve(process.argv[2] ?? 'build/web/site');
await runBench(site, async (page, base) => {
  const status = () => page.evaluate(() => window.hg && { frames: window.hg.frames,
                                                           frameMs: window.hg.frameMs });
  for (const crowd of [0, 2000]) {
    await page.goto(`${base}?demo&crowd=${crowd}`, { timeout: 60000 });
    let s = null;
    for (let i = 0; i < 600 && !(s && s.frames >= 60); ++i) {
      await page.waitForTimeout(100);
      s = await status();
    }
    if (!s || s.frames < 60) throw new Error(`crowd ${crowd}: the demo does not run`);
    const { fps, workMs } = await measureFrames(page, 6000);
    console.log(`crowd ${String(crowd).padStart(4)}: ${fps.toFixed(1)} frames a second ` +
                `(${(1000 / fps).toFixed(1)} ms a frame), the game's work ` +
                `${workMs.toFixed(1)} ms a frame`);
  }
});
