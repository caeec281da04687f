#pragma once

#include <QString>
#include <QStringList>
#include <span>

#include "cli/split_options.h"

namespace kt::cli {

// An option as it was given: its name as messages write it ("--quality")
// and its value (empty for a switch).
struct GivenOption {
  QString name;
  QString value;
};

// Where an option shows in the synopsis that begins --help.
enum class SynopsisPlace {
  SameLine,  // after the option before it
  NewLine,   // at the start of a new line
  None,      // not at all (another option's part holds it, or it needs none)
};

// What the shell completion offers as an option's value when it is not one
// of a list of words.
enum class ValueKind {
  Text,       // nothing: a number, a size, an address
  LinesFile,  // a line cutting file (*.tvl)
  RectsFile,  // a rectangle cutting file (*.tvr)
  Folder,
};

// One option of tilvara-split. The table of them is read by the parser
// (parseSplitOptions) and written out as --help, and so as the manual page.
struct OptionRow {
  // The long name without its dashes ("jobs"). A name holding '='
  // ("lossless=auto") is an option of its own that is written whole: an
  // optional value, which QCommandLineParser cannot read. Such an option is
  // taken where it is met, before the others, so it must not refuse or
  // undo what another option sets.
  const char* name;
  // The word for the value in --help ("N"); nullptr: a switch.
  const char* valueName = nullptr;
  // Its part of the synopsis; nullptr: "[--name VALUE]".
  const char* synopsis = nullptr;
  SynopsisPlace place = SynopsisPlace::SameLine;
  // Its description in --help, in the lines as they are shown beside and
  // under the option ("\n" between them). FORMATS and PAGES stand for the
  // lists of piece formats and page styles, STYLES for what each page style
  // is, in lines of its own.
  const char* help = "";
  // Takes the option into the options; throws kt::Error naming it for a
  // value it cannot take. Options are taken in the order given.
  void (*take)(SplitOptions& options, const GivenOption& given) = nullptr;
  // A one-letter name ("h" for -h), not shown in --help; nullptr: none.
  const char* shortName = nullptr;
  // The words the value is one of, as `take` reads them, for the shell
  // completion; nullptr: a value of `kind`.
  QStringList (*words)() = nullptr;
  ValueKind kind = ValueKind::Text;
};

// Every option, in the order --help lists them.
std::span<const OptionRow> optionTable();

}  // namespace kt::cli
