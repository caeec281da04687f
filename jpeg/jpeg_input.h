#pragma once

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace kt::jpeg {

// Where a JPEG picture's data come from: bytes already in memory, or a file
// that the decoder reads in chunks as it goes, through one small buffer
// (no copy of the whole file, and no fresh memory for it).
struct Input {
  QByteArray bytes;  // used when `path` is empty
  QString path;

  static Input ofBytes(QByteArray bytes) { return {std::move(bytes), {}}; }
  static Input ofFile(QString path) { return {{}, std::move(path)}; }
};

// The message for an input file that cannot be opened or read: "Cannot read
// PATH: WHY", the path as the system writes it.
std::string cannotReadFile(const QString& path, const QString& why);

// Feeds a decoder its input. For a file, the file is opened here and read
// on the thread that runs the decoder; the feed must outlive the decoder's
// use of it.
class Feed {
 public:
  Feed() = default;
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;

  // Chunk sizes: a header is read in small chunks (most of a file is not
  // needed for it), a picture's data in larger ones.
  static constexpr std::size_t kHeaderChunk = std::size_t{16} * 1024;
  static constexpr std::size_t kDataChunk = std::size_t{64} * 1024;

  // Sets the decoder's source to the input, a file read `chunk` bytes at a
  // time; false (with the reason in error()) when its file cannot be opened.
  bool attach(j_decompress_ptr cinfo, const Input& input, std::size_t chunk);
  QString error() const { return m_error; }

  struct Source {
    jpeg_source_mgr pub;  // first: libjpeg sees only this
    Feed* feed;
  };

 private:
  static boolean fill(j_decompress_ptr cinfo);
  static void skip(j_decompress_ptr cinfo, long count);
  static void nothing(j_decompress_ptr) {}

  Source m_source{};
  QFile m_file;
  std::vector<JOCTET> m_buffer;
  bool m_started = false;
  QString m_error;
};

}  // namespace kt::jpeg
