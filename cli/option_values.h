#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <utility>

#include "cli/option_table.h"
#include "platform/error.h"

namespace kt::cli {

// Reading the values of tilvara-split's options; each failure is a
// kt::Error whose message names the option ("--jobs: '0' is not ...").

[[noreturn]] void refuse(const QString& message);

// A whole number, "--quality: 'x' is not a whole number" otherwise.
int wholeNumber(const GivenOption& given);
int wholeNumber(const QString& option, const QString& text);

// A whole number from `least` to `most`, else "--jobs: '0' is not a number
// from 1 to 64".
int numberFromTo(const GivenOption& given, int least, int most);

// Two positive whole numbers written AxB, as --piece and --grid take them;
// `shape` names them ("WIDTHxHEIGHT") and `atLeast` says what each needs.
std::pair<int, int> numberPair(const GivenOption& given, const char* shape, const char* atLeast);

// "--layout: 'x' is none of equal, lines, rects".
[[noreturn]] void refuseChoice(const GivenOption& given, const QString& words);

// A word an option takes and what it stands for.
template <typename T>
using Choice = std::pair<const char*, T>;

// The words of the choices, in their order.
template <typename T>
QStringList choiceWords(std::span<const Choice<T>> choices) {
  QStringList words;
  for (const auto& choice : choices) words << QLatin1String(choice.first);
  return words;
}

// The value among the words, each with what it stands for; refuseChoice
// with the words otherwise.
template <typename T>
T oneOf(const GivenOption& given, std::span<const Choice<T>> choices) {
  for (const auto& [word, value] : choices) {
    if (given.value == QLatin1String(word)) return value;
  }
  refuseChoice(given, choiceWords(choices).join(QStringLiteral(", ")));
}

// The words --format takes, joined by the separator ("jpeg|bmp|gif").
QString formatWords(const QString& separator);

}  // namespace kt::cli
