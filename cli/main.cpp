// tilvara-split: splits a picture as the main window's Split does, from the
// command line, over the same core.
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <exception>
#include <optional>
#include <utility>

#include "cli/progress_line.h"
#include "cli/split_options.h"
#include "cutfiles/line_file.h"
#include "cutfiles/rect_file.h"
#include "platform/error.h"
#include "platform/terminal.h"
#include "split/split_command.h"
#include "workspace/equal_pieces.h"
#include "workspace/picture_reading.h"

namespace {

using kt::cli::LayoutChoice;

int run(const QStringList& args) {
  const kt::cli::SplitOptions options = kt::cli::parseSplitOptions(args);
  if (options.help) {
    std::fputs(kt::cli::usageText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  // The picture is decoded on a thread of its own while the layout is read
  // and the first pieces are encoded.
  kt::workspace::PictureBudget budget;
  budget.maxPixels = options.maxPixels;
  kt::workspace::AdjustOptions adjust;
  adjust.orient = options.orient;
  adjust.convertColors = options.convertColors;
  kt::workspace::PictureReading reading(options.picture, budget, options.strict, adjust);
  const kt::workspace::LoadedPicture& loaded = reading.picture();
  kt::split::SplitRequest request;
  request.startDir =
      QDir(options.outDir.isEmpty() ? QDir::currentPath() : options.outDir).absolutePath();
  request.pictureName = loaded.name;
  request.format = options.format;
  request.quality = options.quality;
  request.lossless = options.lossless;
  request.page = options.page;
  request.baseUrl = options.baseUrl;
  QStringList warnings;
  switch (options.layout) {
    case LayoutChoice::Equal:
      request.layout = kt::split::EqualLayout{
          options.pieceWidth > 0 ? options.pieceWidth : loaded.image.width(),
          options.pieceHeight > 0 ? options.pieceHeight : loaded.image.height()};
      break;
    case LayoutChoice::Lines:
      request.layout = kt::split::LinesLayout{kt::cutfiles::loadLineFile(options.linesFile)};
      break;
    case LayoutChoice::Rects: {
      kt::cutfiles::LoadedRectangles rects = kt::cutfiles::loadRectangleFile(options.rectsFile);
      if (!rects.warning.isEmpty()) warnings << rects.warning;
      request.layout = kt::split::RectsLayout{std::move(rects.rects)};
      break;
    }
  }
  request.threads = options.threads;
  request.picture = loaded.image;
  request.arrival = &reading;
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
  const kt::split::SplitResult result = kt::split::runSplit(request);
  progress.reset();
  std::printf("%s\n", QDir::toNativeSeparators(result.outputFolder).toLocal8Bit().constData());
  // The split waited for the whole picture, so its warning is known.
  const QString damage = reading.warning();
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
  } catch (kt::workspace::PictureTooLarge& e) {
    if (e.reason() == kt::workspace::PictureTooLarge::Reason::Budget) {
      e.setHint("--max-pixels N takes a larger picture");
    }
    std::fprintf(stderr, "tilvara-split: %s\n", kt::userMessage(e).c_str());
    return 1;
  } catch (kt::workspace::PictureDamaged& e) {
    e.setHint("--strict: nothing was written");
    std::fprintf(stderr, "tilvara-split: %s\n", kt::userMessage(e).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tilvara-split: %s\n", kt::userMessage(e).c_str());
    return 1;
  }
}
