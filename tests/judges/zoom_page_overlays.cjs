// Drives Chromium through its DevTools protocol (playwright-core) over a
// zoom page of the rectangle layout, whose overlays OVERLAYS_JSON lists in
// the picture's pixels (zoom_page_overlays_check.py make). Each overlay must
// lie where its rectangle lies in the picture, at the home view and zoomed
// in, be a link to its address (or, without one, a focusable element) named
// by its text; the keyboard must reach them in list order and bring one out
// of view into it. With the pointer on the first overlay a screenshot is
// taken (hover.png, the overlays' boxes in hover.json, for the check); a
// drag that starts on a link must pan the picture and lead nowhere, a click
// on a link and Enter on a focused one must lead to its address. Every
// request that fails or answers with an error, every console error and
// every uncaught exception fails the judge.
//
// Usage: node zoom_page_overlays.cjs PLAYWRIGHT_CORE_DIR CHROMIUM URL OVERLAYS_JSON OUTDIR
const path = require("path");
const fs = require("fs");

const [playwrightDir, chromiumPath, url, overlaysFile, outDir] = process.argv.slice(2);
const { chromium } = require(playwrightDir);
const { settled, pictureBox, openBrowser } = require(path.join(__dirname, "zoom_page_view.cjs"));
const expected = JSON.parse(fs.readFileSync(overlaysFile, "utf8"));

function fail(message) {
  console.log("FAIL: " + message);
  process.exit(1);
}

// The overlays' elements in page order, with their boxes in CSS pixels.
const overlayElements = () => [...document.querySelectorAll(".kt-area")].map((e) => {
  const r = e.getBoundingClientRect();
  return { tag: e.tagName.toLowerCase(), href: e.getAttribute("href"),
           label: e.getAttribute("aria-label"), tabIndex: e.tabIndex,
           x: r.x, y: r.y, width: r.width, height: r.height };
});

// Each overlay's box against its rectangle scaled onto the picture's box,
// within a pixel.
function checkPlaces(view, box, shown) {
  if (shown.length !== expected.length) {
    fail(`${view}: ${shown.length} overlays, not ${expected.length}`);
  }
  const scale = box.width / box.pictureWidth;
  expected.forEach((o, i) => {
    const want = { x: box.x + o.x * scale, y: box.y + o.y * scale,
                   width: o.width * scale, height: o.height * scale };
    for (const key of ["x", "y", "width", "height"]) {
      if (Math.abs(shown[i][key] - want[key]) > 1) {
        fail(`${view}: overlay ${i + 1} lies at ${JSON.stringify(shown[i])}, ` +
             `its rectangle at ${JSON.stringify(want)}`);
      }
    }
  });
  console.log(`${view}: ${shown.length} overlays on their rectangles (scale ${scale.toFixed(3)})`);
}

const center = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });

(async () => {
  const { browser, page, problems } = await openBrowser(chromium, chromiumPath);
  try {
    const open = async () => {
      await page.goto(url);
      await page.waitForFunction(
        () => window.ktViewer && window.ktViewer.world.getItemCount() === 1, null,
        { timeout: 20000 }).catch(() => fail("the viewer did not open the picture"));
      await page.evaluate(settled);
    };
    const target = (link) => new URL(link, url).href;

    await open();
    const home = await page.evaluate(pictureBox);
    const atHome = await page.evaluate(overlayElements);
    checkPlaces("home view", home, atHome);
    expected.forEach((o, i) => {
      const e = atHome[i];
      const ok = o.link ? e.tag === "a" && e.href === o.link : e.tag === "span" && e.tabIndex === 0;
      if (!ok || e.label !== o.label) {
        fail(`overlay ${i + 1} is ${JSON.stringify(e)}, not a ${o.link ? "link to " + o.link :
             "focusable element"} named ${JSON.stringify(o.label)}`);
      }
    });

    // Zoomed in on the first rectangle's corner: the overlays scale and move.
    await page.evaluate(([x, y]) => {
      const viewer = window.ktViewer;
      const item = viewer.world.getItemAt(0);
      viewer.viewport.zoomTo(item.imageToViewportZoom(1.5), null, true);
      viewer.viewport.panTo(item.imageToViewportCoordinates(x, y), true);
    }, [expected[0].x + expected[0].width, expected[0].y]);
    await page.evaluate(settled);
    checkPlaces("zoomed in", await page.evaluate(pictureBox), await page.evaluate(overlayElements));

    // The keyboard: from the viewer, Tab reaches the overlays in list
    // order; the first, out of view here, is brought into view.
    await page.evaluate(() => {
      const viewer = window.ktViewer;
      const item = viewer.world.getItemAt(0);
      viewer.viewport.zoomTo(item.imageToViewportZoom(1), null, true);
      viewer.viewport.panTo(item.imageToViewportCoordinates(1800, 1250), true);
      viewer.canvas.focus();
    });
    await page.evaluate(settled);
    for (let i = 0; i < expected.length; i++) {
      await page.keyboard.press("Tab");
      const focused = await page.evaluate(
        () => [...document.querySelectorAll(".kt-area")].indexOf(document.activeElement));
      if (focused !== i) fail(`Tab ${i + 1} focused overlay ${focused + 1}, not ${i + 1}`);
      if (i === 0) {
        await page.evaluate(settled);
        const b = (await page.evaluate(overlayElements))[0];
        if (b.x < 0 || b.y < 0 || b.x + b.width > 1000 || b.y + b.height > 700) {
          fail(`the focused overlay 1 is not brought into view: ${JSON.stringify(b)}`);
        }
      }
    }

    // The pointer on the first overlay shows its mouse-over image.
    await page.evaluate(() => { window.ktViewer.viewport.goHome(true); window.ktViewer.canvas.focus(); });
    await page.evaluate(settled);
    await page.mouse.move(center(atHome[0]).x, center(atHome[0]).y);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await page.screenshot({ path: path.join(outDir, "hover.png") });
    fs.writeFileSync(path.join(outDir, "hover.json"),
                     JSON.stringify({ hovered: 0, boxes: await page.evaluate(overlayElements) }));

    // A drag that starts on a link pans the picture and leads nowhere.
    const link = expected.findIndex((o) => o.link);
    const from = center(atHome[link]);
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x - 120, from.y + 60, { steps: 8 });
    await page.mouse.up();
    await page.evaluate(settled);
    await page.waitForTimeout(300);
    if (page.url() !== url) fail("a drag on a link led to " + page.url());
    const dragged = (await page.evaluate(pictureBox)).x;
    if (Math.abs(dragged - home.x + 120) > 2) {
      fail(`the drag moved the picture from x ${home.x} to ${dragged}, not by -120`);
    }

    // A click on each link leads to its address; so does Enter on the
    // last link, focused from the keyboard.
    for (const [i, o] of expected.entries()) {
      if (!o.link) continue;
      await open();
      await page.mouse.click(center(atHome[i]).x, center(atHome[i]).y);
      await page.waitForURL(target(o.link), { timeout: 10000 })
        .catch(() => fail(`a click on overlay ${i + 1} led to ${page.url()}, not ${o.link}`));
      console.log(`a click on overlay ${i + 1} led to ${o.link}`);
    }
    const last = expected.map((o) => Boolean(o.link)).lastIndexOf(true);
    await open();
    for (let i = 0; i <= last; i++) await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await page.waitForURL(target(expected[last].link), { timeout: 10000 })
      .catch(() => fail(`Enter on overlay ${last + 1} led to ${page.url()}`));
    console.log(`Enter on overlay ${last + 1} led to ${expected[last].link}`);
    await page.waitForLoadState("load");
  } finally {
    await browser.close();
  }
  if (problems.length) fail("the page had problems:\n  " + problems.join("\n  "));
})().catch((e) => fail(String(e && e.stack || e)));
