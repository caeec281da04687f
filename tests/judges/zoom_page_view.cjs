// What the zoom page judges ask of the viewer in the page, as functions to
// hand to page.evaluate: settled resolves once the viewer is open, every
// tile it wants is drawn and no animation is left; pictureBox says where
// the picture lies in the page, in CSS pixels; openBrowser opens the page
// they are asked in.

const settled = () => new Promise((resolve) => {
  const check = () => {
    const viewer = window.ktViewer;
    const item = viewer && viewer.world.getItemAt(0);
    const view = viewer && viewer.viewport;
    if (item && item.getFullyLoaded() && view.getZoom(true) === view.getZoom(false) &&
        view.getCenter(true).equals(view.getCenter(false))) {
      // Two frames more, so that the last tiles are on the canvas.
      requestAnimationFrame(() => requestAnimationFrame(resolve));
    } else {
      setTimeout(check, 50);
    }
  };
  check();
});

const pictureBox = () => {
  const viewer = window.ktViewer;
  const item = viewer.world.getItemAt(0);
  const size = item.getContentSize();
  const r = viewer.viewport.viewportToViewerElementRectangle(
    item.imageToViewportRectangle(0, 0, size.x, size.y));
  const element = viewer.element.getBoundingClientRect();
  return { x: r.x + element.x, y: r.y + element.y, width: r.width, height: r.height,
           pictureWidth: size.x, pictureHeight: size.y };
};

// Headless Chromium with one page of 1000 x 700 CSS pixels at device scale
// 1 in sRGB, whose console errors, exceptions, failed requests and error
// responses are collected in `problems`.
async function openBrowser(chromium, executablePath) {
  const browser = await chromium.launch({
    executablePath,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--force-color-profile=srgb", "--hide-scrollbars"],
  });
  const problems = [];
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 },
                                             deviceScaleFactor: 1 });
  const page = await context.newPage();
  page.on("console", (m) => { if (m.type() === "error") problems.push("console: " + m.text()); });
  page.on("pageerror", (e) => problems.push("exception: " + e.message));
  page.on("requestfailed", (r) => problems.push("failed: " + r.url() + " " +
                                                (r.failure() && r.failure().errorText)));
  page.on("response", (r) => { if (r.status() >= 400) problems.push(r.status() + ": " + r.url()); });
  return { browser, page, problems };
}

module.exports = { settled, pictureBox, openBrowser };
