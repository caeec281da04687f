#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace kt::gif {

// The rectangle page's spacer: one white pixel, made transparent by a
// graphic control block, so the file is a GIF89a whatever the piece format.
std::vector<uint8_t> makeSpacerImage();

// Saves the spacer image to the file, with the failures of
// TGIFImage::saveToFile.
void saveSpacerImage(const QString& fileName);

}  // namespace kt::gif
