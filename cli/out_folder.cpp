#include "cli/out_folder.h"

#include <QDir>
#include <QFileInfo>

#include "cli/option_values.h"

namespace kt::cli {

void makeOutFolder(const SplitOptions& options) {
  if (options.outDir.isEmpty()) return;
  const QFileInfo there(options.outDir);
  // A link that leads nowhere is there too.
  if (there.exists() || there.isSymLink()) return;
  if (!QDir().mkpath(options.outDir)) {
    refuse(QStringLiteral("Cannot create the folder %1")
               .arg(QDir::toNativeSeparators(there.absoluteFilePath())));
  }
}

}  // namespace kt::cli
