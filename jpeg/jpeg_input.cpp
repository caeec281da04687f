/*
 * Gives a libjpeg decoder its data from memory or from a file. Memory goes to the library's own
 * source; for a file, attach installs callbacks that refill one buffer as the decoder drains it.
 * The callbacks find their Feed through the source's first member.
 */
#include "jpeg/jpeg_input.h"

#include <jerror.h>

#include <QDir>

namespace kt::jpeg {

namespace {

// What a file that ends too soon gets in place of its missing data: an end
// marker, as libjpeg's own sources insert.
constexpr JOCTET kEnd[] = {0xFF, JPEG_EOI};

}  // namespace

std::string cannotReadFile(const QString& path, const QString& why) {
  return QStringLiteral("Cannot read %1: %2")
      .arg(QDir::toNativeSeparators(path), why)
      .toStdString();
}

bool Feed::attach(j_decompress_ptr cinfo, const Input& input, std::size_t chunk) {
  if (input.path.isEmpty()) {
    // The library keeps this pointer without copying, so the input's bytes must stay alive and
    // unchanged while decoding.
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(input.bytes.constData()),
                 static_cast<unsigned long>(input.bytes.size()));
    return true;
  }
  m_file.setFileName(input.path);
  if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
    m_error = m_file.errorString();
    return false;
  }
  m_buffer.resize(chunk);
  m_source.feed = this;
  m_source.pub.init_source = nothing;
  m_source.pub.fill_input_buffer = fill;
  m_source.pub.skip_input_data = skip;
  m_source.pub.resync_to_restart = jpeg_resync_to_restart;
  m_source.pub.term_source = nothing;
  // With no bytes on hand, the decoder's first read calls fill.
  m_source.pub.next_input_byte = nullptr;
  m_source.pub.bytes_in_buffer = 0;
  cinfo->src = &m_source.pub;
  return true;
}

boolean Feed::fill(j_decompress_ptr cinfo) {
  Feed& feed = *reinterpret_cast<Source*>(cinfo->src)->feed;
  const qint64 read = feed.m_file.read(reinterpret_cast<char*>(feed.m_buffer.data()),
                                       static_cast<qint64>(feed.m_buffer.size()));
  if (read <= 0) {
    // Nothing was ever read, so this is fatal and does not return; after a first chunk, the end is
    // only a warning.
    if (!feed.m_started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = kEnd;
    cinfo->src->bytes_in_buffer = sizeof kEnd;
    return TRUE;
  }
  feed.m_started = true;
  cinfo->src->next_input_byte = feed.m_buffer.data();
  cinfo->src->bytes_in_buffer = static_cast<std::size_t>(read);
  return TRUE;
}

void Feed::skip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  jpeg_source_mgr& source = *cinfo->src;
  auto left = static_cast<std::size_t>(count);
  // With 2 bytes buffered, a skip of 5 uses those, refills and moves on 3. Past the file's end
  // each refill supplies the two marker bytes, so the loop still finishes.
  while (left > source.bytes_in_buffer) {
    left -= source.bytes_in_buffer;
    source.bytes_in_buffer = 0;
    fill(cinfo);
  }
  source.next_input_byte += left;
  source.bytes_in_buffer -= left;
}

}  // namespace kt::jpeg
