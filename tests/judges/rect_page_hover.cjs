// Drives Chromium through its DevTools protocol (playwright-core) over a
// custom-pieces page: a screenshot as loaded, then for every linked piece a
// screenshot with the mouse moved onto it and one with the mouse moved off
// the table again. Writes the screenshots and shots.json into OUTDIR for
// rect_page_check.py.
//
// Usage: node rect_page_hover.cjs PLAYWRIGHT_CORE_DIR CHROMIUM PAGE OUTDIR
const path = require("path");
const fs = require("fs");

const [playwrightDir, chromiumPath, pageFile, outDir] = process.argv.slice(2);
const { chromium } = require(playwrightDir);

function fail(message) {
  console.log("FAIL: " + message);
  process.exit(1);
}

(async () => {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--force-color-profile=srgb", "--hide-scrollbars"],
  });
  try {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 },
                                               deviceScaleFactor: 1 });
    const page = await context.newPage();
    await page.goto("file://" + pageFile);

    // Every linked picture has run its load handler and preloaded its
    // mouse-over image.
    const linked = await page.$$eval("a img", (imgs) => imgs.map((i) => i.name));
    if (linked.length === 0) fail("the page has no linked pieces");
    await page.waitForFunction((names) => typeof loaded !== "undefined" &&
        names.every((n) => loaded[n] && loaded[n].over.complete && document.images[n].complete),
        linked, { timeout: 20000 });

    // A viewport whose free width is even keeps the centred table on whole pixels.
    let table = await page.$eval("table", (t) => { const r = t.getBoundingClientRect();
      return { width: r.width, height: r.height }; });
    await page.setViewportSize({ width: Math.round(table.width) + 400,
                                 height: Math.round(table.height) + 200 });
    table = await page.$eval("table", (t) => { const r = t.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height }; });

    const shots = { table, initial: "initial.png", hovers: [] };
    await page.mouse.move(1, 1);
    await page.screenshot({ path: path.join(outDir, "initial.png") });

    for (const name of linked) {
      const box = await page.locator(`img[name="${name}"]`).boundingBox();
      await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2, { steps: 4 });
      await page.waitForFunction((n) => document.images[n].src === loaded[n].over.src &&
          document.images[n].complete, name, { timeout: 5000 })
        .catch(() => fail(`moving the mouse onto ${name} did not show its mouse-over image`));
      const over = `over-${name}.png`;
      await page.screenshot({ path: path.join(outDir, over) });

      await page.mouse.move(1, 1, { steps: 4 });
      await page.waitForFunction((n) => document.images[n].src === loaded[n].out.src &&
          document.images[n].complete, name, { timeout: 5000 })
        .catch(() => fail(`moving the mouse off ${name} did not bring its piece back`));
      const out = `out-${name}.png`;
      await page.screenshot({ path: path.join(outDir, out) });
      shots.hovers.push({ name, over, out });
    }
    fs.writeFileSync(path.join(outDir, "shots.json"), JSON.stringify(shots));
  } finally {
    await browser.close();
  }
})().catch((e) => fail(String(e && e.stack || e)));
