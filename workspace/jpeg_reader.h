#pragma once

#include <QImage>
#include <QString>

namespace kt::workspace {

// Decodes a JPEG file at full scale into a 32-bit RGB picture with libjpeg.
// Greyscale files come out grey, CMYK and YCCK files are converted to RGB.
// A file the library refuses throws kt::Error naming the file and giving
// the library's own message; a file that cannot be opened throws kt::Error
// naming it. Warnings (for instance a file cut short, whose missing rows
// the library fills in grey) are ignored.
QImage readJpegFile(const QString& path);

}  // namespace kt::workspace
