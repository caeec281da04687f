/*
 * Checks that a string of labels and patterns separated by bars becomes the form with ";;" between
 * entries and the patterns in brackets, and that a label already showing its pattern does not get
 * it twice.
 */
#include "app/file_filter.h"

#include <gtest/gtest.h>

TEST(FileFilter, PairsBecomeDialogFilters) {
  EXPECT_EQ(kt::app::toDialogFilter(QString::fromLatin1(kt::app::kPictureFilter)),
            QStringLiteral("All pictures (*.bmp *.emf *.wmf *.jpg *.jpeg *.png *.webp *.gif);;"
                           "All (*.bmp *.emf *.wmf *.jpg *.jpeg);;Bitmaps (*.bmp);;"
                           "Enhanced Metafiles (*.emf);;Metafiles (*.wmf);;"
                           "Jpeg files (*.jpg *.jpeg);;PNG files (*.png);;WebP files (*.webp);;"
                           "GIF files (*.gif)"));
  EXPECT_EQ(kt::app::toDialogFilter(QStringLiteral("Line Cutting file (*.tvl)|*.tvl")),
            QStringLiteral("Line Cutting file (*.tvl)"));
}
