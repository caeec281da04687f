// Writes the program's icon files for the desktop's icon theme, drawn from
// the program's own artwork: korvo-tilvara.svg and korvo-tilvara-N.png for
// each size N given.
//
//   make_icons OUTPUT_FOLDER SIZE...
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "widgets/artwork.h"

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_icons OUTPUT_FOLDER SIZE...\n");
    return 2;
  }
  const QString folder = QFile::decodeName(argv[1]);
  if (!writeFile(folder + QStringLiteral("/korvo-tilvara.svg"), kt::widgets::programPictureSvg())) {
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    char* end = nullptr;
    const long size = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || size < 16 || size > 1024) {
      std::fprintf(stderr, "make_icons: \"%s\" is no icon size (16 to 1024)\n", argv[i]);
      return 2;
    }
    const int pixels = static_cast<int>(size);
    if (!writeFile(folder + QStringLiteral("/korvo-tilvara-%1.png").arg(pixels),
                   kt::widgets::programPicturePng(pixels))) {
      return 1;
    }
  }
  return 0;
}
