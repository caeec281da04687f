#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kt::test {

// Whole-file reads and writes for tests that compare files byte for byte.
inline QByteArray bytesOf(const QString& file) {
  QFile in(file);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
  return in.readAll();
}

inline void writeBytes(const QString& file, const QByteArray& bytes) {
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
  out.write(bytes);
}

}  // namespace kt::test
