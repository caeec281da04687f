#include "platform/ansi_text.h"

#include <QList>
#include <array>

namespace kt::platform {

namespace {

// Code points of bytes 0x80..0x9F in Windows-1252; 0 where the byte is
// unused, which reads as the code point of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QByteArray toAnsi(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  const QList<uint> codes = text.toUcs4();
  for (uint c : codes) {
    // The bytes that Windows-1252 leaves unused (0x81, 0x8D, 0x8F, 0x90,
    // 0x9D) stand for the control characters of the same number, as
    // Windows maps them, so they come back as the same bytes.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c <= 0x9F && kHigh[c - 0x80] == 0)) {
      out.append(static_cast<char>(c));
      continue;
    }
    int byte = -1;
    for (int i = 0; i < 32; ++i) {
      if (kHigh[static_cast<size_t>(i)] != 0 && kHigh[static_cast<size_t>(i)] == c) byte = 0x80 + i;
    }
    if (byte >= 0) {
      out.append(static_cast<char>(byte));
    } else {
      out.append("&#").append(QByteArray::number(c)).append(';');
    }
  }
  return out;
}

QString fromAnsi(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0) {
      out.append(QChar(kHigh[b - 0x80]));
    } else {
      out.append(QChar(b));
    }
  }
  return out;
}

}  // namespace kt::platform
