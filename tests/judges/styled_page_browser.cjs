// Drives Chromium through its DevTools protocol (playwright-core) over the
// pages of tests/tools/styled_pages, on a magenta background that shows any
// gap between pieces. Writes screenshots and results.json into OUTDIR for
// styled_page_check.py, and fails at once on what the browser itself tells:
//  responsive: shown at 360, 800 and 1600 pixels wide (screenshots); each
//    mouse-over image loaded before any hover and shown on hover and on
//    keyboard focus, hidden again after; a click at each rectangle's centre
//    leads to its link, and the rectangle without one has no link;
//  email: pictures fetched from the base address (served from the page's
//    folder), no rowspan, colspan, script or style; every picture with
//    display:block, width, height and alt; a screenshot at full width;
//  map: a click at each linked rectangle's centre leads to its link, at
//    full width and at half the width; a screenshot at full width.
//
// Usage: node styled_page_browser.cjs PLAYWRIGHT_CORE_DIR CHROMIUM LIST RECTS OUTDIR
// LIST: lines "STYLE LAYOUT PAGE"; RECTS: lines "x1 y1 x2 y2 link mouse-over".
const path = require("path");
const fs = require("fs");

const [playwrightDir, chromiumPath, listFile, rectsFile, outDir] = process.argv.slice(2);
const { chromium } = require(playwrightDir);

const WIDTHS = [360, 800, 1600];
const BASE = "https://mail.example/pictures/";
const MAGENTA = "html,body{background:#ff00ff !important}";

function fail(message) {
  console.log("FAIL: " + message);
  process.exit(1);
}

const pages = fs.readFileSync(listFile, "utf8").trim().split("\n").map((l) => {
  const [style, layout, file] = l.split(" ");
  return { style, layout, file };
});
const rects = fs.readFileSync(rectsFile, "utf8").trim().split("\n").map((l) => {
  const [x1, y1, x2, y2, link, over] = l.split(" ");
  return { x1: +x1, y1: +y1, x2: +x2, y2: +y2, link, over: over === "-" ? "" : over };
});
const linked = (r) => r.link !== "" && r.link !== "http://";

async function allLoaded(page) {
  await page.waitForFunction(() => [...document.images].every((i) => i.complete &&
      i.naturalWidth > 0), null, { timeout: 20000 })
    .catch(() => fail("not every picture loaded"));
}

async function open(context, file, width, height) {
  const page = await context.newPage();
  await page.setViewportSize({ width, height });
  await page.route(BASE + "**", (route) => {
    const name = decodeURIComponent(new URL(route.request().url()).pathname.split("/").pop());
    route.fulfill({ path: path.join(path.dirname(file), name) });
  });
  await page.goto("file://" + file);
  await page.evaluate((css) => {
    const style = document.createElement("style");
    style.id = "kt-judge";
    style.textContent = css;
    document.head.append(style);
  }, MAGENTA);
  await allLoaded(page);
  return page;
}

// Clicks at a point of the page and answers the file name the browser went to.
async function clickLeadsTo(page, x, y) {
  const before = page.url();
  await page.mouse.click(x, y);
  await page.waitForURL((u) => u.href !== before, { timeout: 3000 }).catch(() => {});
  const after = page.url();
  if (after === before) return null;
  await page.goBack();
  await allLoaded(page);
  return decodeURIComponent(after.split("/").pop());
}

async function box(page, selector) {
  return page.$eval(selector, (e) => { const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height }; });
}

async function responsive(context, entry, result) {
  for (const width of WIDTHS) {
    const page = await open(context, entry.file, width, 1000);
    const shot = `${entry.style}-${entry.layout}-${width}.png`;
    const picture = await box(page, ".kt-picture");
    await page.mouse.move(0, 999);
    await page.screenshot({ path: path.join(outDir, shot), fullPage: true });
    result.shots.push({ width, shot, box: picture });
    if (entry.layout !== "rects" || width !== 800) { await page.close(); continue; }

    const scale = picture.width / result.width;
    const centre = (r) => [picture.x + (r.x1 + r.x2) / 2 * scale,
                           picture.y + (r.y1 + r.y2) / 2 * scale];
    for (const r of rects) {
      const [x, y] = centre(r);
      const went = await clickLeadsTo(page, x, y);
      if (linked(r) && went !== r.link) fail(`${entry.file}: a click on ${r.link} led to ${went}`);
      if (!linked(r) && went !== null) fail(`${entry.file}: a click on a rectangle without a link led to ${went}`);
    }
    const rolls = await page.$$(".kt-roll");
    if (rolls.length !== rects.filter((r) => r.over).length) {
      fail(`${entry.file}: ${rolls.length} rollovers for ${rects.filter((r) => r.over).length} mouse-over images`);
    }
    const opacity = (e) => e.$eval(".kt-over", (o) => getComputedStyle(o).opacity);
    for (const [i, roll] of rolls.entries()) {
      const preloaded = await roll.$eval(".kt-over", (o) => o.complete && o.naturalWidth > 0);
      if (!preloaded) fail(`${entry.file}: mouse-over image ${i + 1} is not loaded before a hover`);
      const b = await roll.boundingBox();
      await page.mouse.move(b.x + b.width / 2, b.y + b.height / 2, { steps: 3 });
      if ((await opacity(roll)) !== "1") fail(`${entry.file}: hover shows no mouse-over image ${i + 1}`);
      const hover = `${entry.style}-${entry.layout}-hover-${i + 1}.png`;
      await page.screenshot({ path: path.join(outDir, hover), clip: b });
      const src = await roll.$eval(".kt-over", (o) => decodeURIComponent(o.getAttribute("src")));
      result.hovers.push({ shot: hover, over: src });
      await page.mouse.move(0, 999, { steps: 3 });
      if ((await opacity(roll)) !== "0") fail(`${entry.file}: mouse-over image ${i + 1} stays after the pointer left`);
    }
    // Keyboard: Tab from the start reaches every rollover and shows its image.
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    let shown = 0;
    for (let tab = 0; tab < 20 && shown < rolls.length; ++tab) {
      await page.keyboard.press("Tab");
      const focused = await page.evaluate(() => {
        const a = document.activeElement;
        return a && a.classList.contains("kt-roll") ? getComputedStyle(a.querySelector(".kt-over")).opacity : null;
      });
      if (focused === null) continue;
      if (focused !== "1") fail(`${entry.file}: keyboard focus shows no mouse-over image`);
      ++shown;
    }
    if (shown !== rolls.length) fail(`${entry.file}: the keyboard reached ${shown} of ${rolls.length} rollovers`);
    await page.close();
  }
}

async function email(context, entry, result) {
  const page = await open(context, entry.file, 1600, 1000);
  const problems = await page.evaluate((base) => {
    const p = [];
    if (document.querySelector("[rowspan], [colspan]")) p.push("a rowspan or colspan");
    if (document.querySelector("script, style:not(#kt-judge)")) p.push("a script or style element");
    for (const t of document.querySelectorAll("table")) {
      if (t.getAttribute("role") !== "presentation") p.push("a table without role=presentation");
    }
    for (const i of document.images) {
      const s = i.getAttribute("src");
      if (!/display:\s*block/.test(i.getAttribute("style") || "")) p.push(`${s} without display:block`);
      for (const a of ["width", "height", "alt"]) if (!i.hasAttribute(a)) p.push(`${s} without ${a}`);
      if (!s.startsWith(base)) p.push(`${s} without the base address`);
    }
    for (const a of document.querySelectorAll("a")) {
      if (!/display:\s*block/.test(a.getAttribute("style") || "")) p.push("a link without display:block");
    }
    return p;
  }, BASE);
  const text = fs.readFileSync(entry.file, "latin1");
  for (const word of ["rowspan", "colspan", "<script", "<style"]) {
    if (text.toLowerCase().includes(word)) problems.push(`the text ${word}`);
  }
  if (problems.length) fail(`${entry.file}: ${problems.join("; ")}`);
  const shot = `${entry.style}-${entry.layout}-1600.png`;
  await page.screenshot({ path: path.join(outDir, shot), fullPage: true });
  result.shots.push({ width: 1600, shot, box: await box(page, "body > table") });
  await page.close();
}

async function map(context, entry, result) {
  for (const width of [1600, 600]) {
    const page = await open(context, entry.file, width, 1000);
    const picture = await box(page, "#kt-picture");
    if (width === 1600) {
      const shot = `${entry.style}-${entry.layout}-1600.png`;
      await page.screenshot({ path: path.join(outDir, shot), fullPage: true });
      result.shots.push({ width, shot, box: picture });
    }
    const scale = picture.width / result.width;
    if (entry.layout !== "rects") {
      const areas = await page.$$eval("area", (a) => a.length);
      if (areas) fail(`${entry.file}: ${areas} areas on a page without rectangles`);
    }
    for (const r of entry.layout === "rects" ? rects : []) {
      const went = await clickLeadsTo(page, picture.x + (r.x1 + r.x2) / 2 * scale,
                                      picture.y + (r.y1 + r.y2) / 2 * scale);
      if (linked(r) && went !== r.link) fail(`${entry.file} at ${width}: a click on ${r.link} led to ${went}`);
      if (!linked(r) && went !== null) fail(`${entry.file} at ${width}: a rectangle without a link led to ${went}`);
    }
    await page.close();
  }
}

(async () => {
  const browser = await chromium.launch({
    executablePath: chromiumPath,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--force-color-profile=srgb", "--hide-scrollbars"],
  });
  const results = [];
  try {
    const context = await browser.newContext({ deviceScaleFactor: 1 });
    for (const entry of pages) {
      const result = { ...entry, width: 1200, height: 800, shots: [], hovers: [] };
      if (entry.style === "responsive") await responsive(context, entry, result);
      else if (entry.style === "email") await email(context, entry, result);
      else await map(context, entry, result);
      results.push(result);
    }
  } finally {
    await browser.close();
  }
  fs.writeFileSync(path.join(outDir, "results.json"), JSON.stringify(results));
})().catch((e) => fail(String(e && e.stack || e)));
