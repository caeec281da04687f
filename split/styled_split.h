#pragma once

#include "pages/page_model.h"
#include "pages/styled_page.h"
#include "raster/picture_rows.h"
#include "split/split_run.h"

namespace kt::split {

using kt::pages::PageModel;
using kt::pieces::LayoutKind;
using kt::raster::PictureRows;
using kt::raster::RasterKind;

// The page of the request's style (other than Classic) for the model, with
// the pieces it shows.
kt::pages::StyledPage styledPage(const PageModel& model, LayoutKind layout,
                                 const SplitRequest& request);

// Writes the page of the request's style (other than Classic) from the
// layout-neutral model and saves the pieces that page shows, in its order.
// `kind` is the raster the layout's pieces are cut as; the whole picture of
// a style that shows it as one file is always cut as a direct-colour raster.
// The run must be open.
void splitStyled(const PictureRows& picture, const PageModel& model, LayoutKind layout,
                 RasterKind kind, SplitRun& run);

}  // namespace kt::split
