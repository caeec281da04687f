#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace kt::widgets {

// The program's icon and the 50 x 50 information picture, drawn in code.
QIcon programIcon();
QImage informationPicture();

// The program's picture, size by size pixels: a picture cut into a grid of
// tiles, one tile lifted out. The icon files of the packages are made from
// it (tools/make_icons.cpp) and the installer writes it beside the program.
QImage programPicture(int size);
QByteArray programPicturePng(int size);
// The same picture as SVG text, from the same shapes.
QByteArray programPictureSvg();

}  // namespace kt::widgets
