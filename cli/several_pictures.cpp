#include "cli/several_pictures.h"

#include <QDir>
#include <cstdio>
#include <optional>

#include "cli/layout_choice.h"
#include "cli/out_folder.h"
#include "cli/printed_text.h"
#include "cli/progress_line.h"
#include "cli/split_report.h"
#include "platform/error.h"
#include "platform/terminal.h"
#include "split/batch_split.h"

namespace kt::cli {

namespace {

// A message on one line of stderr.
void printLine(std::FILE* stream, const QString& text) {
  std::fprintf(stream, "%s\n", printedMessage(text).toLocal8Bit().constData());
}

// The picture's line of the report. The cutting file's warnings are every
// picture's, as they would be of each picture split alone.
PictureReport reportOf(const kt::split::BatchPicture& picture, const QStringList& layoutWarnings) {
  PictureReport line;
  line.picture = picture.picture;
  line.size = picture.pictureSize;
  line.folder = picture.outputFolder;
  line.page = picture.pagePath;
  line.files = picture.files;
  line.pixelSizes = picture.pixelSizes;
  line.seconds = picture.seconds;
  if (picture.written) {
    line.warnings = layoutWarnings + picture.warnings;
  } else if (!picture.begun) {
    line.error = QStringLiteral("not split: the batch was cancelled before it");
  } else {
    line.error = picture.message;
  }
  return line;
}

}  // namespace

int splitSeveral(const SplitOptions& options) {
  // Equal pieces are laid out for each picture's size; a cutting file is
  // read once.
  QStringList warnings;
  std::optional<kt::split::SplitLayout> fromFile;
  if (options.layout != LayoutChoice::Equal) fromFile = chosenLayout(options, {}, warnings);
  kt::split::BatchRequest batch;
  batch.pictures = options.pictures;
  batch.pattern = requestFor(options);
  kt::split::SplitRequest& pattern = batch.pattern;
  // Each run starts with the GIF reduction default of a fresh window.
  kt::gif::TReductionMethod gifReduction = kt::gif::TReductionMethod::FixedColorCube;
  pattern.gifReduction = &gifReduction;
  // Cut lines and rectangles drawn for another picture are taken only by
  // pictures that they fit.
  batch.layoutFor = [&options, &fromFile](QSize size) {
    QStringList ignored;
    kt::split::SplitLayout layout = fromFile ? *fromFile : chosenLayout(options, size, ignored);
    const QString misfit = kt::split::layoutMisfit(layout, size);
    if (!misfit.isEmpty()) throw kt::Error(misfit.toStdString());
    return layout;
  };
  batch.file = pictureFileOptions(options);
  batch.jobs = options.jobs;
  std::optional<SplitReport> report;
  if (!options.report.isEmpty()) report.emplace(options.report);
  makeOutFolder(options);
  std::optional<ProgressLine> progress;
  if (!options.quiet && kt::platform::stderrIsTerminal()) {
    progress.emplace();
    batch.progress = [&progress](const kt::split::BatchProgress& p) {
      return progress->updateBatch(p);
    };
  }
  const kt::split::BatchResult result = kt::split::runBatch(batch);
  progress.reset();

  if (report) {
    for (const kt::split::BatchPicture& picture : result.pictures) {
      report->write(reportOf(picture, warnings));
    }
  }
  for (const kt::split::BatchPicture& picture : result.pictures) {
    if (picture.written && !reportToStdout(options)) {
      std::printf(
          "%s\n",
          printedPath(QDir::toNativeSeparators(picture.outputFolder)).toLocal8Bit().constData());
    }
  }
  for (const QString& warning : warnings) {
    printLine(stderr, QStringLiteral("tilvara-split: warning: ") + warning);
  }
  for (const kt::split::BatchPicture& picture : result.pictures) {
    for (const QString& warning : picture.warnings) {
      printLine(stderr, QStringLiteral("tilvara-split: warning: ") + warning);
    }
  }
  for (const kt::split::BatchPicture& picture : result.pictures) {
    if (!picture.message.isEmpty()) printLine(stderr, "tilvara-split: " + picture.message);
  }
  const std::size_t failed = result.failed();
  if (failed > 0) {
    printLine(stderr, QStringLiteral("tilvara-split: %1 of %2 pictures could not be split")
                          .arg(failed)
                          .arg(result.pictures.size()));
    return 1;
  }
  return !warnings.isEmpty() || result.hasWarnings() ? 2 : 0;
}

}  // namespace kt::cli
