// tilvara-split: splits a picture as the main window's Split does, from the
// command line, over the same core.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSize>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "cli/progress_line.h"
#include "cli/several_pictures.h"
#include "cli/split_options.h"
#include "cutfiles/line_file.h"
#include "cutfiles/rect_file.h"
#include "jpeg/block_grid.h"
#include "jpeg/lossless_jpeg.h"
#include "picture/picture_adjust.h"
#include "picture/picture_budget.h"
#include "picture/picture_loader.h"
#include "picture/picture_reading.h"
#include "platform/error.h"
#include "platform/terminal.h"
#include "split/earlier_split.h"
#include "split/lossless_source.h"
#include "split/split_command.h"
#include "workspace/equal_pieces.h"

namespace {

using kt::cli::LayoutChoice;

// The layout the options choose, for a picture of this size.
kt::split::SplitLayout chosenLayout(const kt::cli::SplitOptions& options, QSize picture,
                                    QStringList& warnings) {
  switch (options.layout) {
    case LayoutChoice::Equal:
      break;
    case LayoutChoice::Lines:
      return kt::split::LinesLayout{kt::cutfiles::loadLineFile(options.linesFile)};
    case LayoutChoice::Rects: {
      kt::cutfiles::LoadedRectangles rects = kt::cutfiles::loadRectangleFile(options.rectsFile);
      if (!rects.warning.isEmpty()) warnings << rects.warning;
      return kt::split::RectsLayout{std::move(rects.rects)};
    }
  }
  if (options.gridColumns > 0) {
    return kt::split::EqualLayout{0, 0, kt::workspace::EqualMode::Count, options.gridColumns,
                                  options.gridRows};
  }
  kt::split::EqualLayout layout{options.pieceWidth > 0 ? options.pieceWidth : picture.width(),
                                options.pieceHeight > 0 ? options.pieceHeight : picture.height()};
  if (options.remainder) layout.mode = kt::workspace::EqualMode::Remainder;
  return layout;
}

// Reads the picture's JPEG data for lossless JPEG pieces. Null, with a
// warning, when --lossless=auto finds that the picture or the layout does
// not allow them: the pieces are then compressed again as usual.
std::shared_ptr<const kt::jpeg::LosslessJpeg> losslessSource(
    const kt::cli::SplitOptions& options, QStringList& warnings,
    std::optional<kt::split::SplitLayout>& layout) {
  kt::split::LosslessAsk ask;
  ask.automatic = options.losslessAuto;
  ask.orient = options.orient;
  ask.maxPixels = options.maxPixels;
  ask.quality = options.quality;
  ask.page = options.page;
  return kt::split::losslessSource(
      options.picture, ask, [&](QSize size) { return chosenLayout(options, size, warnings); },
      warnings, layout);
}

int run(const QStringList& args) {
  const kt::cli::SplitOptions options = kt::cli::parseSplitOptions(args);
  if (options.help) {
    std::fputs(kt::cli::usageText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (options.pictures.size() > 1) {
    // Equal pieces are laid out for each picture's size; a cutting file is
    // read once.
    QStringList fileWarnings;
    std::optional<kt::split::SplitLayout> fromFile;
    if (options.layout != LayoutChoice::Equal) fromFile = chosenLayout(options, {}, fileWarnings);
    return kt::cli::splitSeveral(options, fileWarnings, [&](QSize size) {
      QStringList ignored;
      return fromFile ? *fromFile : chosenLayout(options, size, ignored);
    });
  }
  QStringList warnings;
  kt::split::SplitRequest request = kt::cli::requestFor(options);
  // Lossless JPEG pieces are cut from the picture's compressed data; its
  // pixels are never decoded.
  std::optional<kt::split::SplitLayout> layout;
  if (options.lossless && options.format == kt::pieces::Format::Jpeg) {
    request.jpegSource = losslessSource(options, warnings, layout);
    if (!request.jpegSource) request.lossless = false;
  }
  // Otherwise the picture is decoded on a thread of its own while the
  // layout is read and the first pieces are encoded.
  std::optional<kt::picture::PictureReading> reading;
  if (request.jpegSource) {
    request.pictureName = kt::picture::pictureName(options.picture);
  } else {
    kt::picture::PictureBudget budget;
    budget.maxPixels = options.maxPixels;
    kt::picture::AdjustOptions adjust;
    adjust.orient = options.orient;
    adjust.convertColors = options.convertColors;
    reading.emplace(options.picture, budget, options.strict, adjust);
    const kt::picture::LoadedPicture& loaded = reading->picture();
    request.pictureName = loaded.name;
    if (!layout) layout = chosenLayout(options, loaded.image.size(), warnings);
    request.picture = loaded.image;
    request.arrival = &*reading;
  }
  request.layout = std::move(*layout);
  // Each run starts with the GIF reduction default of a fresh window.
  kt::gif::TReductionMethod gifReduction = kt::gif::TReductionMethod::FixedColorCube;
  request.gifReduction = &gifReduction;
  std::optional<kt::cli::ProgressLine> progress;
  if (!options.quiet && kt::platform::stderrIsTerminal()) {
    progress.emplace();
    request.progress = [&progress](std::size_t saved, std::size_t total) {
      return progress->update(saved, total);
    };
  }
  if (options.noClobber) kt::split::refuseToReplace(request);
  const kt::split::SplitResult result = kt::split::runSplit(request);
  progress.reset();
  std::printf("%s\n", QDir::toNativeSeparators(result.outputFolder).toLocal8Bit().constData());
  // The split waited for the whole picture, so its warning is known.
  const QString damage = reading ? reading->warning() : QString();
  if (!damage.isEmpty()) warnings = damage.split(u'\n') + warnings;
  // Everything is written; what the user should know about it is a warning.
  warnings += result.warnings;
  for (const QString& warning : warnings) {
    std::fprintf(stderr, "tilvara-split: warning: %s\n", warning.toLocal8Bit().constData());
  }
  return warnings.isEmpty() ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  try {
    return run(args);
  } catch (kt::picture::PictureTooLarge& e) {
    if (e.reason() == kt::picture::PictureTooLarge::Reason::Budget) {
      e.setHint("--max-pixels N takes a larger picture");
    }
    std::fprintf(stderr, "tilvara-split: %s\n", kt::userMessage(e).c_str());
    return 1;
  } catch (kt::raster::PictureDamaged& e) {
    e.setHint("--strict: nothing was written");
    std::fprintf(stderr, "tilvara-split: %s\n", kt::userMessage(e).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tilvara-split: %s\n", kt::userMessage(e).c_str());
    return 1;
  }
}
