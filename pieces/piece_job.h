#pragma once

#include <QString>
#include <cstddef>
#include <functional>

#include "raster/piece_raster.h"

namespace kt::pieces {

class PieceFormat;

using kt::raster::PieceRaster;
using kt::raster::RasterKind;

// One piece of a split: the picture area it is cut from, the raster kind
// the encoders see, and the file it is saved as in the output folder.
struct PieceJob {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  RasterKind kind = RasterKind::Direct24;
  QString fileName;  // bare name with extension, such as "pic_1_2.jpg"
  // The picture halved this many times is what the area lies in (a level
  // of a deep-zoom pyramid); 0: the picture itself.
  int halvings = 0;
  // The format it is encoded in; null: the split's own (SplitRequest::format).
  const PieceFormat* format = nullptr;
  // The size the area is resampled to (a piece for screens of a lower
  // density, see pieces/piece_resample.h); 0: the area's own size.
  int outWidth = 0;
  int outHeight = 0;

  bool resampled() const {
    return outWidth > 0 && outHeight > 0 && (outWidth != width || outHeight != height);
  }
};

// The pieces of a split in the order they are saved. Jobs are made when
// they are needed, so a layout of many pieces holds no list of them.
struct PiecePlan {
  std::size_t count = 0;
  std::function<PieceJob(std::size_t index)> job;
};

}  // namespace kt::pieces
