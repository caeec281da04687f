// What the zoom page judges ask of the viewer in the page, as functions to
// hand to page.evaluate: settled resolves once the viewer is open, every
// tile it wants is drawn and no animation is left; pictureBox says where
// the picture lies in the page, in CSS pixels.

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

module.exports = { settled, pictureBox };
