#include "platform/ansi_text.h"

#include <gtest/gtest.h>

TEST(AnsiText, MapsToWindows1252AndReferencesTheRest) {
  EXPECT_EQ(kt::platform::toAnsi(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\x83")),
            QByteArray("caf\xE9 \x80 &#9731;"));
  EXPECT_EQ(kt::platform::fromAnsi(QByteArray("caf\xE9 \x80")),
            QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
}

// Every byte comes back as itself: the five that Windows-1252 leaves
// undefined stand for the control characters of the same number, as on
// Windows; the other 0x80..0x9F bytes for their Windows-1252 characters.
TEST(AnsiText, EveryByteSurvivesARoundTrip) {
  QByteArray all;
  for (int b = 1; b < 256; ++b) all.append(static_cast<char>(b));
  EXPECT_EQ(kt::platform::toAnsi(kt::platform::fromAnsi(all)), all);
  const struct {
    char byte;
    char16_t character;
  } unused[] = {{'\x81', 0x81}, {'\x8D', 0x8D}, {'\x8F', 0x8F}, {'\x90', 0x90}, {'\x9D', 0x9D}};
  for (const auto& u : unused) {
    EXPECT_EQ(kt::platform::fromAnsi(QByteArray(1, u.byte)), QString(QChar(u.character)));
    EXPECT_EQ(kt::platform::toAnsi(QString(QChar(u.character))), QByteArray(1, u.byte));
  }
  // Other control characters of the C1 range have no byte of their own.
  EXPECT_EQ(kt::platform::toAnsi(QString(QChar(0x80))), QByteArray("&#128;"));
}
