#pragma once

#include <QIcon>
#include <QImage>

namespace kt::app {

// The program's icon and the 50 x 50 information picture, drawn in code.
QIcon programIcon();
QImage informationPicture();

}  // namespace kt::app
