// Opens pages of pieces in several formats in headless Chromium and fails
// unless every <img> shows its <picture>'s first source (AVIF), no file of
// a fallback format is fetched, and no layout shift happens while the
// pieces load (their width and height hold their places).
//
// Usage: node avif_pages_browser.cjs PLAYWRIGHT_CORE_DIR CHROMIUM PAGE...
const [playwrightDir, chromiumPath, ...pages] = process.argv.slice(2);
const { chromium } = require(playwrightDir);

function fail(message) {
  console.log("FAIL: " + message);
  process.exit(1);
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox"] });
  try {
    for (const file of pages) {
      const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
      const page = await context.newPage();
      const fetched = [];
      page.on("request", (r) => fetched.push(decodeURIComponent(r.url().split("/").pop())));
      // Layout shifts from the start, kept before any script of the page runs.
      await page.addInitScript(() => {
        window.ktShift = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries()) window.ktShift += e.value;
        }).observe({ type: "layout-shift", buffered: true });
      });
      await page.goto("file://" + file);
      await page.waitForFunction(() => [...document.images].every((i) => i.complete &&
          i.naturalWidth > 0), null, { timeout: 20000 })
        .catch(() => fail(`${file}: not every picture loaded`));
      // Scrolled through, so the lazy pieces load too.
      await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
      await page.waitForTimeout(500);
      await page.waitForFunction(() => [...document.images].every((i) => i.complete &&
          i.naturalWidth > 0), null, { timeout: 20000 })
        .catch(() => fail(`${file}: not every picture loaded after scrolling`));
      const shown = await page.$$eval("picture img", (imgs) =>
        imgs.map((i) => decodeURIComponent(i.currentSrc.split("/").pop())));
      if (shown.length === 0) fail(`${file}: no <picture>`);
      for (const src of shown) {
        if (!src.endsWith(".avif")) fail(`${file}: a <picture> shows ${src}, not its AVIF source`);
      }
      const fallbacks = fetched.filter((f) => /\.(jpg|webp)$/.test(f));
      if (fallbacks.length) fail(`${file}: fetched the fallbacks ${fallbacks.join(", ")}`);
      const shift = await page.evaluate(() => window.ktShift);
      if (shift > 0) fail(`${file}: the layout shifted by ${shift} as the pieces loaded`);
      console.log(`ok: ${file.split("/").slice(-3).join("/")}: ${shown.length} pictures shown ` +
        `from AVIF, ${fetched.length} files fetched, no fallback, no layout shift`);
      await context.close();
    }
  } finally {
    await browser.close();
  }
})().catch((e) => fail(e.stack || String(e)));
