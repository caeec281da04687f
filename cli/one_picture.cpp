#include "cli/one_picture.h"

#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <exception>
#include <optional>

#include "cli/layout_choice.h"
#include "cli/out_folder.h"
#include "cli/printed_text.h"
#include "cli/progress_line.h"
#include "cli/size_hint.h"
#include "cli/split_report.h"
#include "platform/error.h"
#include "platform/terminal.h"
#include "split/picture_file_split.h"

namespace kt::cli {

int splitOnePicture(const SplitOptions& options) {
  kt::split::SplitRequest request = requestFor(options);
  // Each run starts with the GIF reduction default of a fresh window.
  kt::gif::TReductionMethod gifReduction = kt::gif::TReductionMethod::FixedColorCube;
  request.gifReduction = &gifReduction;
  std::optional<ProgressLine> progress;
  if (!options.quiet && kt::platform::stderrIsTerminal()) {
    progress.emplace();
    request.progress = [&progress](std::size_t saved, std::size_t total) {
      return progress->update(saved, total);
    };
  }
  std::optional<SplitReport> report;
  if (!options.report.isEmpty()) report.emplace(options.report);
  PictureReport line;
  line.picture = options.picture;
  QElapsedTimer timer;
  timer.start();
  std::optional<QSize> pictureSize;
  // A failure is the picture's line of the report before it is printed.
  const auto reportFailure = [&](const std::exception& e) {
    if (!report) return;
    line.size = pictureSize.value_or(QSize());
    line.error = QString::fromStdString(kt::userMessage(e));
    line.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    report->write(line);
  };
  kt::split::PictureFileResult result;
  try {
    makeOutFolder(options);
    result = kt::split::splitPictureFile(
        options.picture, std::move(request),
        [&options, &pictureSize](QSize size, QStringList& warnings) {
          pictureSize = size;
          return chosenLayout(options, size, warnings);
        },
        pictureFileOptions(options));
  } catch (const kt::Error& e) {
    reportFailure(e);
    // A piece size that does not divide the picture is answered with the
    // sizes that do and the options that take any size.
    const QString hint = pictureSize ? pieceSizeHint(options, *pictureSize) : QString();
    if (hint.isEmpty() || !QString::fromUtf8(e.what()).contains(QLatin1String("does not divide"))) {
      throw;
    }
    progress.reset();
    std::fprintf(stderr, "tilvara-split: %s\ntilvara-split: hint: %s\n", kt::userMessage(e).c_str(),
                 hint.toLocal8Bit().constData());
    return 1;
  } catch (const std::exception& e) {
    reportFailure(e);
    throw;
  }
  if (report) {
    line.size = result.pictureSize;
    line.folder = result.split.outputFolder;
    line.page = result.split.pagePath;
    line.files = result.split.files;
    line.pixelSizes = result.split.pixelSizes;
    line.warnings = result.warnings;
    line.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    report->write(line);
  }
  progress.reset();
  if (!reportToStdout(options)) {
    std::printf(
        "%s\n",
        printedPath(QDir::toNativeSeparators(result.split.outputFolder)).toLocal8Bit().constData());
  }
  // Everything is written; what the user should know about it is a warning.
  for (const QString& warning : result.warnings) {
    std::fprintf(stderr, "tilvara-split: warning: %s\n",
                 printedMessage(warning).toLocal8Bit().constData());
  }
  return result.warnings.isEmpty() ? 0 : 2;
}

}  // namespace kt::cli
