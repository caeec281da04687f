#include "platform/ansi_text.h"

#include <gtest/gtest.h>

TEST(AnsiText, MapsToWindows1252AndReferencesTheRest) {
  EXPECT_EQ(kt::platform::toAnsi(QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC \xE2\x98\x83")),
            QByteArray("caf\xE9 \x80 &#9731;"));
  EXPECT_EQ(kt::platform::fromAnsi(QByteArray("caf\xE9 \x80")),
            QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
}
