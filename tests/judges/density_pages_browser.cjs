// Opens pages of pieces at several densities in headless Chromium at device
// scale factors 1, 2 and 3 and fails unless the page fetches exactly the
// pieces of that density (the nearest it has at or above it; the e-mail
// page always its sharpest), a <picture> shows its first source at that
// density, nothing moves while the pieces load, and no request fails. Saves
// a screenshot in CSS pixels of each, OUT/NAME-dsfK.png, for
// density_pages_check.py.
//
// Usage: node density_pages_browser.cjs PLAYWRIGHT_CORE_DIR CHROMIUM OUT CASES.json
// CASES: [{name, page, density, email, source, width, height, margin}], the
// page's CSS size; source: the extension a <picture> should show (or null);
// margin: where the picture starts (the e-mail page keeps the body's).
const fs = require("fs");
const path = require("path");
const [playwrightDir, chromiumPath, outDir, casesFile] = process.argv.slice(2);
const { chromium } = require(playwrightDir);
const cases = JSON.parse(fs.readFileSync(casesFile, "utf8"));

function fail(message) {
  console.log("FAIL: " + message);
  process.exit(1);
}

// The density a file is for: "pic_1_1@2x.png" 2, "pic_1_1.png" 1.
const levelOf = (file) => Number((/@(\d)x\.[a-z]+$/.exec(file) || [0, 1])[1]);

(async () => {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ["--no-sandbox", "--force-color-profile=srgb"],
  });
  try {
    for (const c of cases) {
      for (const dsf of [1, 2, 3]) {
        const where = `${c.name} at ${dsf}x`;
        const context = await browser.newContext({
          viewport: { width: c.width + 2 * (c.margin || 0), height: c.height + 40 },
          deviceScaleFactor: dsf,
        });
        const page = await context.newPage();
        const fetched = [];
        const failed = [];
        page.on("request", (r) => {
          if (r.url().startsWith("file:") && !r.url().endsWith(".htm")) {
            fetched.push(decodeURIComponent(r.url().split("/").pop()));
          }
        });
        page.on("requestfailed", (r) => failed.push(r.url()));
        page.on("console", (m) => { if (m.type() === "error") failed.push(m.text()); });
        await page.addInitScript(() => {
          window.ktShift = 0;
          new PerformanceObserver((list) => {
            for (const e of list.getEntries()) window.ktShift += e.value;
          }).observe({ type: "layout-shift", buffered: true });
        });
        await page.goto("file://" + c.page);
        await page.waitForFunction(() => [...document.images].every((i) => i.complete &&
            i.naturalWidth > 0), null, { timeout: 20000 })
          .catch(() => fail(`${where}: not every picture loaded`));
        await page.waitForTimeout(300);
        if (failed.length) fail(`${where}: failed: ${failed.join(", ")}`);
        const want = c.email ? c.density : Math.min(dsf, c.density);
        const others = fetched.filter((f) => levelOf(f) !== want);
        if (others.length) fail(`${where}: fetched ${others.join(", ")}, not only ${want}x files`);
        if (fetched.length === 0) fail(`${where}: fetched no piece`);
        if (c.source) {
          const shown = await page.$$eval("picture img", (imgs) =>
            imgs.map((i) => decodeURIComponent(i.currentSrc.split("/").pop())));
          for (const src of shown) {
            if (!src.endsWith(c.source) || levelOf(src) !== want) {
              fail(`${where}: a <picture> shows ${src}, not its ${want}x ${c.source} source`);
            }
          }
        }
        const shift = await page.evaluate(() => window.ktShift);
        if (shift > 0) fail(`${where}: the layout shifted by ${shift}`);
        await page.screenshot({
          path: path.join(outDir, `${c.name}-dsf${dsf}.png`),
          clip: { x: c.margin || 0, y: c.margin || 0, width: c.width, height: c.height },
          scale: "css",
        });
        console.log(`ok: ${where}: ${fetched.length} files, all ${want}x, no layout shift`);
        await context.close();
      }
    }
  } finally {
    await browser.close();
  }
})().catch((e) => fail(e.stack || String(e)));
