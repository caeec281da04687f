/*
 * Turns the text of an option's value into numbers. Each failed check ends in refuse, which
 * throws, so the code after a check can rely on the value. Single numbers and both halves of a
 * pair go through one parser and so fail with the same wording.
 */
#include "cli/option_values.h"

#include "pieces/piece_format.h"

namespace kt::cli {

void refuse(const QString& message) { throw kt::Error(message.toStdString()); }

int wholeNumber(const QString& option, const QString& text) {
  bool ok = false;
  // toInt reads base 10 and also fails on empty text and on numbers beyond int, so 3000000000 is
  // refused too.
  const int value = text.toInt(&ok);
  if (!ok) refuse(QStringLiteral("%1: '%2' is not a whole number").arg(option, text));
  return value;
}

int wholeNumber(const GivenOption& given) { return wholeNumber(given.name, given.value); }

int numberFromTo(const GivenOption& given, int least, int most) {
  const int number = wholeNumber(given);
  if (number < least || number > most) {
    refuse(QStringLiteral("%1: '%2' is not a number from %3 to %4")
               .arg(given.name)
               .arg(number)
               .arg(least)
               .arg(most));
  }
  return number;
}

std::pair<int, int> numberPair(const GivenOption& given, const char* shape, const char* atLeast) {
  const QStringList parts = given.value.split(QLatin1Char('x'));
  // "10x20x30" gives three parts and is refused here; "10x" gives two, the second empty, and is
  // refused by wholeNumber.
  if (parts.size() != 2) {
    refuse(QStringLiteral("%1: '%2' is not %3").arg(given.name, given.value, QLatin1String(shape)));
  }
  const std::pair<int, int> pair{wholeNumber(given.name, parts[0]),
                                 wholeNumber(given.name, parts[1])};
  if (pair.first < 1 || pair.second < 1) {
    refuse(
        QStringLiteral("%1: '%2' needs %3").arg(given.name, given.value, QLatin1String(atLeast)));
  }
  return pair;
}

void refuseChoice(const GivenOption& given, const QString& words) {
  refuse(QStringLiteral("%1: '%2' is none of %3").arg(given.name, given.value, words));
}

QString formatWords(const QString& separator) {
  QStringList words;
  for (const kt::pieces::PieceFormat* f : kt::pieces::pieceFormats()) {
    // The id is taken by its length, so it needs no closing zero.
    words.append(
        QString::fromLatin1(f->format().id.data(), static_cast<qsizetype>(f->format().id.size())));
  }
  return words.join(separator);
}

}  // namespace kt::cli
