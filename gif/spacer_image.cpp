#include "gif/spacer_image.h"

#include "gif/gif_image.h"
#include "raster/piece_raster.h"

namespace kt::gif {

namespace {

// One white pixel taken over as a device raster (its table holds white at
// index 0), with white as the transparent colour.
void buildSpacer(TGIFImage& gif) {
  kt::raster::PieceRaster pixel(1, 1, kt::raster::RasterKind::Device);
  pixel.setPixel(0, 0, 255, 255, 255);
  gif.CodingMode = TGIFCoding::RunLengthCodes;
  gif.assign(pixel);
  TGIFSubImage& frame = gif.frame(0);
  TGIFGraphicControlExtension& control = frame.addGraphicControlExtension();
  control.setTransparent(true);
  control.setTransparentColorIndex(frame.colorMap().indexOf(Rgb{255, 255, 255}));
}

}  // namespace

std::vector<uint8_t> makeSpacerImage() {
  TGIFImage gif;
  buildSpacer(gif);
  return gif.saveToBytes();
}

void saveSpacerImage(const QString& fileName) {
  TGIFImage gif;
  buildSpacer(gif);
  gif.saveToFile(fileName);
}

}  // namespace kt::gif
