#pragma once

#include <QByteArray>
#include <QString>

#include "pages/page_model.h"

namespace kt::pages {

// Pages for screens of 2 or 3 device pixels per CSS pixel: the picture is
// taken to have `density` pixels per CSS pixel, every piece is written at
// each density from 1x to the picture's own, and the page lays them out in
// CSS pixels.

constexpr int kMostDensity = 3;

// A position or size in picture pixels in CSS pixels: to the nearest one,
// half up.
constexpr int cssPixels(int pixels, int density) { return (pixels + density / 2) / density; }

// The model in CSS pixels: every edge (the grid's, the cells', the areas'
// and the picture's own) goes to the nearest multiple of `density`, half
// up, and is divided by it, so the 1x pieces tile the 1x picture with no
// gap or overlap. Throws kt::Error naming the piece when a piece would be
// less than one CSS pixel wide or high.
PageModel densityModel(const PageModel& model, int density);

// The file of a piece at `level` x: "pic_1_1.jpg" itself at 1x,
// "pic_1_1@2x.jpg" at 2x.
QString densityFile(const QString& file, int level);

// The relative address of a piece's file at `level` x, as
// htmlFileAddress(densityFile(file, level)) but with its "@" as it is.
QByteArray densityAddress(const QString& file, int level);

// The file's addresses behind `base` for a srcset: "a.jpg 1x, a@2x.jpg 2x";
// at density 1 the file's address alone.
QByteArray srcsetValue(const QString& base, const QString& file, int density);

// ` srcset="a.jpg 1x, a@2x.jpg 2x"` for an image of the file, addresses
// behind `base`; empty at density 1.
QByteArray srcsetAttribute(const QString& base, const QString& file, int density);

}  // namespace kt::pages
