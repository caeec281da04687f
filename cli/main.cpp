// tilvara-split: splits a picture as the main window's Split does, from the
// command line, over the same core.
#include <QCoreApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "cli/completion_script.h"
#include "cli/one_picture.h"
#include "cli/printed_text.h"
#include "cli/several_pictures.h"
#include "cli/split_options.h"
#include "picture/picture_budget.h"
#include "platform/error.h"
#include "raster/picture_checks.h"
#include "split/split_command.h"

namespace {

// The failure's message on one line of stderr.
void printFailure(const std::exception& e) {
  const std::string message = kt::userMessage(e);
  const QString text = QString::fromStdString(message);
  const QString printed = kt::cli::printedMessage(text);
  std::fprintf(stderr, "tilvara-split: %s\n",
               printed == text ? message.c_str() : printed.toStdString().c_str());
}

// Help, version and completion return before checkPictureNames(), so they end without touching a
// picture. Failures are not handled here but thrown on to main(), which makes them exit status 1;
// status 2 from splitOnePicture() means that the split was written, with warnings.
int run(const QStringList& args) {
  const kt::cli::SplitOptions options = kt::cli::parseSplitOptions(args);
  if (options.help) {
    std::fputs(kt::cli::usageText().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", kt::cli::versionText().toLocal8Bit().constData());
    return 0;
  }
  if (options.completion != kt::cli::Shell::None) {
    // Written as UTF-8, whereas the help and version texts use the locale's encoding.
    std::fputs(kt::cli::completionScript(options.completion).toUtf8().constData(), stdout);
    return 0;
  }
  kt::cli::checkPictureNames(options);
  return options.pictures.size() > 1 ? kt::cli::splitSeveral(options)
                                     : kt::cli::splitOnePicture(options);
}

}  // namespace

// The application object must exist before arguments() is called. The specific exceptions are
// caught ahead of std::exception, which would otherwise take them first, and by non-const
// reference, so that a hint naming the fitting option can be set before the message is printed.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  // The first argument is the program's own name, which the option parser must not see.
  args.removeFirst();
  try {
    return run(args);
  } catch (kt::picture::PictureTooLarge& e) {
    switch (e.reason()) {
      case kt::picture::PictureTooLarge::Reason::Budget:
        e.setHint("--max-pixels N takes a larger picture");
        break;
      case kt::picture::PictureTooLarge::Reason::Memory:
        e.setHint("--max-memory MIB raises the limit");
        break;
      case kt::picture::PictureTooLarge::Reason::Proportion:
        e.setHint("--max-pixels N takes a picture of up to N pixels from it");
        break;
      // No option is suggested for this reason, so the message is printed without a hint.
      case kt::picture::PictureTooLarge::Reason::FileSize:
        break;
    }
    printFailure(e);
    return 1;
  } catch (kt::split::TooManyPieces& e) {
    e.setHint("--max-pieces N raises the limit");
    printFailure(e);
    return 1;
  } catch (kt::raster::PictureDamaged& e) {
    e.setHint("--strict: nothing was written");
    printFailure(e);
    return 1;
  } catch (const std::exception& e) {
    printFailure(e);
    return 1;
  }
}
