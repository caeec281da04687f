#pragma once

#include <cstddef>
#include <cstdint>

namespace kt::pieces {

// Filters one row of an 8-bit truecolour PNG image (bytesPerPixel 3 for
// RGB, 4 for RGBA) with the filter libspng's encoder would choose from Sub,
// Up and Paeth: the one whose filtered bytes, each read as a signed byte,
// add up to the least magnitude, the lower filter type on a tie; rows of
// more than 16 MiB are left unfiltered, as libspng leaves them. `above` is
// the row above, unfiltered (zeros above the first row). Writes the filter
// type and then the `length` filtered bytes to `out`, whose `length + 1`
// bytes may not overlap either row.
void filterPngRow(const uint8_t* above, const uint8_t* row, std::size_t length, int bytesPerPixel,
                  uint8_t* out);

}  // namespace kt::pieces
