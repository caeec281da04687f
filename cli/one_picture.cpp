#include "cli/one_picture.h"

#include <QDir>
#include <cstdio>
#include <optional>

#include "cli/layout_choice.h"
#include "cli/out_folder.h"
#include "cli/printed_text.h"
#include "cli/progress_line.h"
#include "cli/size_hint.h"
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
  makeOutFolder(options);
  std::optional<QSize> pictureSize;
  kt::split::PictureFileResult result;
  try {
    result = kt::split::splitPictureFile(
        options.picture, std::move(request),
        [&options, &pictureSize](QSize size, QStringList& warnings) {
          pictureSize = size;
          return chosenLayout(options, size, warnings);
        },
        pictureFileOptions(options));
  } catch (const kt::Error& e) {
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
  }
  progress.reset();
  std::printf(
      "%s\n",
      printedPath(QDir::toNativeSeparators(result.split.outputFolder)).toLocal8Bit().constData());
  // Everything is written; what the user should know about it is a warning.
  for (const QString& warning : result.warnings) {
    std::fprintf(stderr, "tilvara-split: warning: %s\n",
                 printedMessage(warning).toLocal8Bit().constData());
  }
  return result.warnings.isEmpty() ? 0 : 2;
}

}  // namespace kt::cli
