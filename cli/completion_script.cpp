// The shell completion scripts of tilvara-split, written from the option
// table, so that they offer what the parser takes.
#include "cli/completion_script.h"

#include <QStringList>

#include "cli/option_table.h"
#include "cli/option_values.h"
#include "pages/page_style.h"

namespace kt::cli {

namespace {

// The extensions of the pictures the tool reads (the picture loader's
// readers; any other file is read as a bitmap), offered in any letter case.
constexpr const char* kPictureExtensions[] = {"jpg", "jpeg", "png", "webp", "gif", "bmp"};

QString optionName(const OptionRow& row) { return QStringLiteral("--") + QLatin1String(row.name); }

// "lossless=auto" is the value "auto" written whole after "--lossless".
bool writtenWhole(const OptionRow& row) { return QLatin1String(row.name).contains(u'='); }

// A bash glob of the extension in any letter case: "*.[tT][vV][lL]".
QString anyCase(const QString& extension) {
  // The glob opens with "*." so that it matches whole file names; a bare extension would match
  // nothing in compgen's file list.
  QString glob = QStringLiteral("*.");
  for (const QChar c : extension) {
    // A letter becomes a bracket of both its cases, 't' giving "[tT]"; a character without case is
    // listed twice, which does no harm.
    glob += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
  }
  return glob;
}

// Every kind but LinesFile is answered with "tvr", so call it just for the two cutting-file kinds,
// as both scripts do.
QString extensionOf(ValueKind kind) {
  return kind == ValueKind::LinesFile ? QStringLiteral("tvl") : QStringLiteral("tvr");
}

// The single quotes make the list one argument of compgen -W. The words are not escaped, so none
// may hold a quote or a space.
QString quotedWords(const QStringList& words) {
  return QLatin1Char('\'') + words.join(QLatin1Char(' ')) + QLatin1Char('\'');
}

// Ends at the head of the case on $joined, which bashScript() fills and closes. For the cut words
// "--lossless", "=" and "au", joined is "--lossless=au" and prefix stays empty. When bash left
// "--lossless=au" in one word, prefix is "--lossless=" and has to be put back before the offer,
// which replaces the whole word.
constexpr auto kBashStart =
    "# bash completion for tilvara-split (written by tilvara-split --completion bash)\n"
    "\n"
    "# The folders, and the files of the globs, that begin with $1.\n"
    "_tilvara_split_files() {\n"
    "  local cur=$1 glob\n"
    "  shift\n"
    "  mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
    "  for glob in \"$@\"; do\n"
    "    mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen -f -X \"!$glob\" -- \"$cur\")\n"
    "  done\n"
    "  compopt -o filenames 2>/dev/null\n"
    "  return 0\n"
    "}\n"
    "\n"
    "_tilvara_split() {\n"
    "  local cur=${COMP_WORDS[COMP_CWORD]} prev='' joined prefix=''\n"
    "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
    "  COMPREPLY=()\n"
    "  # An option written whole with its value: bash may have cut the word at\n"
    "  # the '=' (\"--lossless\" \"=\" \"au\").\n"
    "  joined=$cur\n"
    "  if [[ $cur == = ]]; then\n"
    "    joined=$prev=\n"
    "  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then\n"
    "    joined=${COMP_WORDS[COMP_CWORD - 2]}=$cur\n"
    "  elif [[ $cur == *=* ]]; then\n"
    "    prefix=${cur%%=*}=\n"
    "  fi\n"
    "  case $joined in\n";

// Goes through the table twice, because the script tests $joined before $prev: the first pass
// gathers the cases on $prev, the second writes those on $joined straight into the script.
QString bashScript() {
  QStringList names;
  QString valueCases;  // the values of the options that take one

  QStringList textOptions;
  for (const OptionRow& row : optionTable()) {
    const QString name = optionName(row);
    // Added before the skip below, so that options without a value and those written whole are
    // still offered by name.
    names << name;
    if (writtenWhole(row) || row.valueName == nullptr) continue;
    QString action;
    if (row.words != nullptr) {
      action = QStringLiteral("mapfile -t COMPREPLY < <(compgen -W %1 -- \"$cur\")")
                   .arg(quotedWords(row.words()));
    } else if (row.kind == ValueKind::LinesFile || row.kind == ValueKind::RectsFile) {
      action =
          QStringLiteral("_tilvara_split_files \"$cur\" '%1'").arg(anyCase(extensionOf(row.kind)));
    } else if (row.kind == ValueKind::Folder) {
      action = QStringLiteral("_tilvara_split_files \"$cur\"");
    } else {
      // Nothing can be offered for a free value such as that of --quality. These options share one
      // case that returns with COMPREPLY empty; without it the script would go on and offer
      // picture files.
      textOptions << name;
      continue;
    }
    valueCases += QStringLiteral("    %1)\n      %2\n      return 0\n      ;;\n").arg(name, action);
  }
  QString script = QString::fromLatin1(kBashStart);
  for (const OptionRow& row : optionTable()) {
    if (!writtenWhole(row)) continue;
    const QString name = optionName(row);
    // "--lossless=auto" is cut at its first '=': "--lossless" goes into the case pattern and
    // "auto" is the word offered.
    const qsizetype equals = name.indexOf(u'=');
    script +=
        QStringLiteral(
            "    %1=*)\n"
            "      mapfile -t COMPREPLY < <(compgen -P \"$prefix\" -W '%2' -- \"${joined#*=}\")\n"
            "      return 0\n"
            "      ;;\n")
            .arg(name.left(equals), name.mid(equals + 1));
  }
  script += QStringLiteral("  esac\n  case $prev in\n") + valueCases;
  if (!textOptions.isEmpty()) {
    script += QStringLiteral("    %1)\n      return 0\n      ;;\n").arg(textOptions.join(u'|'));
  }
  QStringList pictureGlobs;
  for (const char* extension : kPictureExtensions) {
    // Quoted so that the shell passes the glob on as it is instead of expanding it in the current
    // folder.
    pictureGlobs << QLatin1Char('\'') + anyCase(QLatin1String(extension)) + QLatin1Char('\'');
  }
  script += QStringLiteral(
                "  esac\n"
                "  if [[ $cur == -* ]]; then\n"
                "    mapfile -t COMPREPLY < <(compgen -W %1 -- \"$cur\")\n"
                "    return 0\n"
                "  fi\n"
                "  _tilvara_split_files \"$cur\" %2\n"
                "}\n"
                "\n"
                "complete -F _tilvara_split tilvara-split\n")
                .arg(quotedWords(names), pictureGlobs.join(u' '));
  return script;
}

// What zsh shows beside an option: its help up to the first "; ", on one
// line, with the lists filled in, escaped for a bracket of _arguments in
// single quotes.
QString zshDescription(const OptionRow& row) {
  // Newlines go first, so that a ';' at a line's end also counts as "; ": the text of --density
  // then stops at "(default 1)". Removing STYLES leaves a ':' at the end for --page, which the
  // loop below chops.
  QString text = QString::fromUtf8(row.help)
                     .replace(u'\n', u' ')
                     .remove(QStringLiteral("STYLES"))
                     .section(QStringLiteral("; "), 0, 0)
                     .trimmed();
  text.replace(QStringLiteral("FORMATS"), formatWords(QStringLiteral("|")))
      .replace(QStringLiteral("PAGES"), kt::pages::pageStyleWords(QStringLiteral("|")));
  while (text.endsWith(u':') || text.endsWith(u',')) text.chop(1);
  // Backslashes must be doubled first, or those added for the brackets would be doubled too. A
  // quote becomes '\'' , which closes the quoted string, adds a quote and opens it again.
  text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('['), QStringLiteral("\\["))
      .replace(QLatin1Char(']'), QStringLiteral("\\]"))
      .replace(QLatin1Char('\''), QStringLiteral("'\\''"));
  return text;
}

QString zshScript() {
  QString script = QStringLiteral(
      "#compdef tilvara-split\n"
      "# zsh completion for tilvara-split (written by tilvara-split --completion zsh)\n"
      "\n"
      "_arguments \\\n");
  for (const OptionRow& row : optionTable()) {
    QString argument = optionName(row) + QLatin1Char('[') + zshDescription(row) + QLatin1Char(']');
    if (row.valueName != nullptr) {
      // A single space tells _arguments that a value must follow but that there is nothing to
      // offer.
      QString action = QStringLiteral(" ");
      if (row.words != nullptr) {
        action = QLatin1Char('(') + row.words().join(u' ') + QLatin1Char(')');
      } else if (row.kind == ValueKind::LinesFile || row.kind == ValueKind::RectsFile) {
        // (#i) ignores letter case, and (-.) keeps plain files, links to them included.
        action = QStringLiteral("_files -g \"*.(#i)%1(-.)\"").arg(extensionOf(row.kind));
      } else if (row.kind == ValueKind::Folder) {
        action = QStringLiteral("_files -/");
      }
      argument += QLatin1Char(':') + QLatin1String(row.valueName) + QLatin1Char(':') + action;
    }
    script += QStringLiteral("  '%1' \\\n").arg(argument);
  }
  QStringList extensions;
  for (const char* extension : kPictureExtensions) extensions << QLatin1String(extension);
  // The leading "*" lets the argument repeat, for several pictures. Without a backslash at its
  // end, this line closes the _arguments command.
  script +=
      QStringLiteral("  '*:PICTURE:_files -g \"*.(#i)(%1)(-.)\"'\n").arg(extensions.join(u'|'));
  return script;
}

}  // namespace

QString completionScript(Shell shell) {
  switch (shell) {
    case Shell::Bash:
      return bashScript();
    case Shell::Zsh:
      return zshScript();
    case Shell::None:
      break;
  }
  return {};
}

}  // namespace kt::cli
