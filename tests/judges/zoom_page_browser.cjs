// Drives Chromium through its DevTools protocol (playwright-core) over a
// zoom page: once the viewer has opened and drawn every tile it wants, a
// screenshot of the home view; the picture at full resolution around a
// chosen point, and its screenshot; then a key press that must zoom out
// (the viewer has the keyboard's focus from the start). Every request that
// fails or answers with an error, every console error and every uncaught
// exception is written down. Writes the screenshots and shots.json (where
// the picture lies on each, in screen pixels) into OUTDIR for
// zoom_page_check.py.
//
// Usage: node zoom_page_browser.cjs PLAYWRIGHT_CORE_DIR CHROMIUM URL OUTDIR POINT_X POINT_Y
const path = require("path");
const fs = require("fs");

const [playwrightDir, chromiumPath, url, outDir, pointX, pointY] = process.argv.slice(2);
const { chromium } = require(playwrightDir);
const { settled, pictureBox, openBrowser } = require(path.join(__dirname, "zoom_page_view.cjs"));

function fail(message) {
  console.log("FAIL: " + message);
  process.exit(1);
}

(async () => {
  const { browser, page, problems } = await openBrowser(chromium, chromiumPath);
  try {

    await page.goto(url);
    await page.waitForFunction(() => window.ktViewer && window.ktViewer.world.getItemCount() === 1,
                               null, { timeout: 20000 })
      .catch(() => fail("the viewer did not open the picture"));
    await page.evaluate(settled);
    const home = await page.evaluate(pictureBox);
    await page.screenshot({ path: path.join(outDir, "home.png") });
    const title = await page.title();
    const fullPageButton = await page.evaluate(() => Boolean(window.ktViewer.fullPageButton));
    const focused = await page.evaluate(() => document.activeElement === window.ktViewer.canvas);

    // Full resolution: one picture pixel a screen pixel, around the point.
    await page.evaluate(([x, y]) => {
      const viewer = window.ktViewer;
      const item = viewer.world.getItemAt(0);
      const point = item.imageToViewportCoordinates(x, y);
      viewer.viewport.zoomTo(item.imageToViewportZoom(1), null, true);
      viewer.viewport.panTo(point, true);
    }, [Number(pointX), Number(pointY)]);
    await page.evaluate(settled);
    const deep = await page.evaluate(pictureBox);
    await page.screenshot({ path: path.join(outDir, "deep.png") });

    // Last, as the viewer goes on zooming a moment after the key is let go.
    const zoomBefore = await page.evaluate(() => window.ktViewer.viewport.getZoom());
    await page.keyboard.press("-");
    await page.evaluate(settled);
    const zoomAfter = await page.evaluate(() => window.ktViewer.viewport.getZoom());

    fs.writeFileSync(path.join(outDir, "shots.json"), JSON.stringify({
      title, fullPageButton, focused, zoomBefore, zoomAfter, problems,
      home: { file: "home.png", box: home },
      deep: { file: "deep.png", box: deep },
    }));
  } finally {
    await browser.close();
  }
})().catch((e) => fail(String(e && e.stack || e)));
