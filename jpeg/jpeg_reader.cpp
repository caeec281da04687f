#include "jpeg/jpeg_reader.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "jpeg/jpeg_errors.h"
#include "jpeg/jpeg_header.h"
#include "jpeg/jpeg_input.h"
#include "jpeg/scan_count.h"
#include "jpeg/ycc_rows.h"
#include "platform/error.h"
#include "raster/picture_checks.h"
#include "raster/picture_file.h"
#include "raster/picture_memory.h"

namespace kt::jpeg {

using kt::raster::newPicture;
using kt::raster::PictureFile;
namespace {

// Decoded rows that RGB32 takes as they are: bytes blue, green, red, 0xFF
// on a little-endian machine, 0xFF, red, green, blue on a big-endian one.
constexpr J_COLOR_SPACE kPictureColourSpace =
    Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Rows asked of the library per call.
constexpr int kRowBatch = 16;

// Everything the decoding touches lives here, out of the frame that calls
// setjmp, so a jump back leaves nothing half-destroyed. The destructor
// releases the library's object whether or not decoding finished. A fatal
// error of the library jumps back to the decoder, which then throws;
// warnings are counted, and the first one's text and that of a file cut
// short kept (jpeg_errors.h).
struct Decoding {
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  Picture picture;
  std::vector<JSAMPLE> cmykRow;
  // For a picture read in the background: told when the picture is made
  // and each time more rows are in; asked whether to go on.
  JpegProgress* progress = nullptr;
  // Told the declared size before anything large is allocated; told of
  // damaged data.
  PictureChecks* checks = nullptr;
  // Receives the EXIF block and the colour profile.
  PictureMetadata* metadata = nullptr;
  // For rows handed on rather than kept: asked where they go once the size
  // is known. The file is then read in chunks through the feed.
  const RowsOfPicture* rowsOf = nullptr;
  Feed feed;
  // For rows handed on from a YCbCr picture sampled alike: converted on a
  // thread of their own (ycc_rows.h).
  std::unique_ptr<YccRows> ycc;
  // For a picture decoded reduced: asked for the reduction once the size is
  // known; the one chosen and the full size are kept here.
  const ReductionFor* reductionFor = nullptr;
  int reduction = 1;
  QSize fullSize;
  // The file's name, for a refusal of the decoding's own.
  QString name;

  ~Decoding() { jpeg_destroy_decompress(&cinfo); }
};

// CMYK rows to RGB. Adobe's files (the usual source of CMYK JPEGs) store
// the inks inverted, so 255 there means no ink.
void cmykToPicture(const JSAMPLE* cmyk, uint32_t* out, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
    uint32_t c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    out[x] =
        0xFF000000u | (c * k + 127) / 255 << 16 | (m * k + 127) / 255 << 8 | (y * k + 127) / 255;
  }
}

constexpr char kExifId[] = "Exif\0";                   // 6 bytes with the terminating zero
constexpr char kIccId[] = "ICC_PROFILE";               // 12 bytes with the terminating zero
constexpr unsigned kIccChunkHead = sizeof kIccId + 2;  // then the chunk's number and count

bool startsWith(const jpeg_marker_struct* marker, const char* id, std::size_t length) {
  return marker->data_length >= length && std::memcmp(marker->data, id, length) == 0;
}

// The saved APP1 and APP2 markers into the metadata. The profile's chunks
// are numbered from 1 and may come in any order; they are joined by their
// number. A profile with a chunk missing or given twice is kept as far as
// it goes, so that its reading fails and the user hears of it.
void takeMetadata(const jpeg_decompress_struct& cinfo, PictureMetadata* metadata) {
  std::vector<const jpeg_marker_struct*> chunks;
  for (const jpeg_marker_struct* marker = cinfo.marker_list; marker != nullptr;
       marker = marker->next) {
    if (marker->marker == JPEG_APP0 + 1 && metadata->exif.isEmpty() &&
        startsWith(marker, kExifId, sizeof kExifId)) {
      metadata->exif = QByteArray(reinterpret_cast<const char*>(marker->data),
                                  static_cast<qsizetype>(marker->data_length));
    } else if (marker->marker == JPEG_APP0 + 2 && marker->data_length >= kIccChunkHead &&
               startsWith(marker, kIccId, sizeof kIccId)) {
      chunks.push_back(marker);
    }
  }
  if (chunks.empty()) return;
  std::stable_sort(chunks.begin(), chunks.end(), [](const auto* a, const auto* b) {
    return a->data[sizeof kIccId] < b->data[sizeof kIccId];
  });
  const unsigned count = chunks.front()->data[sizeof kIccId + 1];
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const jpeg_marker_struct* chunk = chunks[i];
    if (chunk->data[sizeof kIccId] != i + 1 || chunk->data[sizeof kIccId + 1] != count) break;
    metadata->icc.append(reinterpret_cast<const char*>(chunk->data) + kIccChunkHead,
                         static_cast<qsizetype>(chunk->data_length - kIccChunkHead));
  }
}

// The scans of the JPEG file at the path (scanCount), its bytes mapped
// only while they are counted; 0 when it cannot be read.
int scansOfFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const qint64 size = file.size();
  const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
  if (mapped != nullptr) return scanCount(QByteArrayView(mapped, static_cast<qsizetype>(size)));
  return scanCount(QByteArrayView(file.readAll()));
}

// The memory libjpeg takes for a picture of several scans: every
// component's blocks, whole, in rows of its sampling (jdcoefct.c).
int64_t coefficientBytes(const jpeg_decompress_struct& cinfo) {
  int64_t bytes = 0;
  const auto roundUp = [](int64_t value, int64_t step) { return (value + step - 1) / step * step; };
  for (int c = 0; c < cinfo.num_components; ++c) {
    const jpeg_component_info& component = cinfo.comp_info[c];
    bytes += roundUp(component.width_in_blocks, component.h_samp_factor) *
             roundUp(component.height_in_blocks, component.v_samp_factor) *
             static_cast<int64_t>(sizeof(JBLOCK));
  }
  return bytes;
}

// Hands the decoded rows on to the sink, a batch at a time. Returns false
// when the sink stops the reading.
bool decodeIntoSink(jpeg_decompress_struct* cinfo, kt::raster::RowSink& sink, bool cmyk,
                    std::vector<JSAMPLE>& cmykRow) {
  const JDIMENSION width = cinfo->output_width;
  JSAMPROW rows[kRowBatch];
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION top = cinfo->output_scanline;
    if (cmyk) {
      uint32_t* out = sink.rowToFill(static_cast<int>(top));
      if (out == nullptr) return false;
      rows[0] = cmykRow.data();
      if (jpeg_read_scanlines(cinfo, rows, 1) == 1) {
        cmykToPicture(rows[0], out, width, cinfo->saw_Adobe_marker);
      }
    } else {
      const JDIMENSION batch = std::min<JDIMENSION>(kRowBatch, cinfo->output_height - top);
      for (JDIMENSION i = 0; i < batch; ++i) {
        rows[i] = reinterpret_cast<JSAMPROW>(sink.rowToFill(static_cast<int>(top + i)));
        if (rows[i] == nullptr) return false;
      }
      jpeg_read_scanlines(cinfo, rows, batch);
    }
    sink.rowsFilled(static_cast<int>(cinfo->output_scanline));
  }
  return true;
}

// Runs the library over the file's bytes (or, with rows handed on, over
// the file read through the feed). Returns false after a fatal library
// error, with its text in job->errors.message(). May throw kt::Error (from
// newPicture, or refusing too many scans) outside any library call.
bool decode(Decoding* job, const uchar* bytes, qsizetype size) {
  jpeg_decompress_struct* cinfo = &job->cinfo;
  cinfo->err = job->errors.install();
  if (setjmp(job->errors.jump())) return false;
  jpeg_create_decompress(cinfo);
  if (job->rowsOf != nullptr && size > 0) {
    if (!job->feed.attach(cinfo, Input::ofFile(job->name), Feed::kDataChunk)) {
      throw Error(cannotReadFile(job->name, job->feed.error()));
    }
  } else {
    jpeg_mem_src(cinfo, bytes, static_cast<unsigned long>(size));
  }
  if (job->metadata != nullptr) {
    jpeg_save_markers(cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  }
  jpeg_read_header(cinfo, TRUE);
  if (job->metadata != nullptr) takeMetadata(*cinfo, job->metadata);
  if (job->checks != nullptr && job->checks->declared) {
    // Before the library allocates its buffers (a progressive file's
    // coefficients take memory in proportion to the declared size).
    job->checks->declared(cinfo->image_width, cinfo->image_height,
                          mostPixelsOf(size, cinfo->arith_code != FALSE));
  }
  if (jpeg_has_multiple_scans(cinfo) && job->checks != nullptr && job->checks->holds) {
    job->checks->holds(coefficientBytes(*cinfo), "the coefficients of its scans");
  }
  if (jpeg_has_multiple_scans(cinfo)) {
    // Before the scans are read: the library reads them all in
    // jpeg_start_decompress, each a pass over the whole picture.
    const int scans =
        job->rowsOf != nullptr ? scansOfFile(job->name) : scanCount(QByteArrayView(bytes, size));
    if (scans > kMostScans) {
      throw Error(QStringLiteral("Cannot read JPEG file \"%1\": it is coded in %2 scans, more "
                                 "than the %3 a picture is read in.")
                      .arg(job->name)
                      .arg(scans)
                      .arg(kMostScans)
                      .toStdString());
    }
  }
  job->fullSize =
      QSize(static_cast<int>(cinfo->image_width), static_cast<int>(cinfo->image_height));
  if (job->reductionFor != nullptr) {
    job->reduction = (*job->reductionFor)(job->fullSize.width(), job->fullSize.height());
    if (job->reduction != 1 && job->reduction != 2 && job->reduction != 4 && job->reduction != 8) {
      throw Error(QStringLiteral("Cannot read JPEG file \"%1\" reduced to 1/%2 of its size")
                      .arg(job->name)
                      .arg(job->reduction)
                      .toStdString());
    }
    // libjpeg scales in the inverse DCT, so the full picture is never made.
    cinfo->scale_num = 1;
    cinfo->scale_denom = static_cast<unsigned int>(job->reduction);
  }
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : kPictureColourSpace;
  // Rows handed on leave the colours to a thread of their own where they can.
  const bool raw = job->rowsOf != nullptr && YccRows::suits(*cinfo);
  cinfo->raw_data_out = raw ? TRUE : FALSE;
  jpeg_start_decompress(cinfo);

  const JDIMENSION width = cinfo->output_width;
  if (job->rowsOf != nullptr) {
    kt::raster::RowSink* sink =
        (*job->rowsOf)(static_cast<int>(width), static_cast<int>(cinfo->output_height), false);
    if (sink == nullptr) return true;
    if (raw) {
      job->ycc = std::make_unique<YccRows>(*cinfo, *sink);
      if (!job->ycc->decode(cinfo)) return true;
    } else {
      if (cmyk) job->cmykRow.resize(static_cast<size_t>(width) * 4);
      if (!decodeIntoSink(cinfo, *sink, cmyk, job->cmykRow)) return true;
    }
    jpeg_finish_decompress(cinfo);
    if (job->checks != nullptr) job->errors.noteDamage(*job->checks);
    return true;
  }
  job->picture = newPicture(width, cinfo->output_height);
  uchar* const base = job->picture.bits();
  if (job->progress != nullptr) job->progress->pictureMade(job->picture);
  const qsizetype stride = job->picture.bytesPerLine();
  if (cmyk) job->cmykRow.resize(static_cast<size_t>(width) * 4);

  JSAMPROW rows[kRowBatch];
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION top = cinfo->output_scanline;
    if (job->progress != nullptr && top > 0 && !job->progress->rowsDecoded(static_cast<int>(top))) {
      return true;
    }
    if (cmyk) {
      rows[0] = job->cmykRow.data();
      if (jpeg_read_scanlines(cinfo, rows, 1) == 1) {
        cmykToPicture(rows[0], reinterpret_cast<uint32_t*>(base + top * stride), width,
                      cinfo->saw_Adobe_marker);
      }
      continue;
    }
    const JDIMENSION batch = std::min<JDIMENSION>(kRowBatch, cinfo->output_height - top);
    for (JDIMENSION i = 0; i < batch; ++i) rows[i] = base + (top + i) * stride;
    jpeg_read_scanlines(cinfo, rows, batch);
  }
  jpeg_finish_decompress(cinfo);
  if (job->progress != nullptr) job->progress->rowsDecoded(static_cast<int>(cinfo->output_height));
  if (job->checks != nullptr) job->errors.noteDamage(*job->checks);
  return true;
}

// Throws the library's fatal error as the reader's kt::Error.
[[noreturn]] void failDecoding(const QString& name, const Decoding& job) {
  throw Error(QStringLiteral("Cannot read JPEG file \"%1\": %2")
                  .arg(name, QString::fromLocal8Bit(job.errors.message()))
                  .toStdString());
}

Picture decodeBytes(Decoding* job, const QString& name, const uchar* data, qsizetype size) {
  // An empty file still goes to the library, which names the fault.
  static const uchar kNoBytes[1] = {};
  const uchar* bytes = size > 0 ? data : kNoBytes;
  job->name = name;
  if (!decode(job, bytes, size)) failDecoding(name, *job);
  return std::move(job->picture);
}

Picture decodeBytes(const QString& name, const uchar* data, qsizetype size, JpegProgress* progress,
                    PictureChecks* checks, PictureMetadata* metadata) {
  auto job = std::make_unique<Decoding>();
  job->progress = progress;
  job->checks = checks;
  job->metadata = metadata;
  return decodeBytes(job.get(), name, data, size);
}

}  // namespace

Picture readJpegFile(const QString& path, JpegProgress* progress, PictureChecks* checks,
                     PictureMetadata* metadata) {
  const PictureFile file(path);
  return decodeBytes(path, file.data(), file.size(), progress, checks, metadata);
}

ReducedPicture readJpegFileReduced(const QString& path, const ReductionFor& reductionFor,
                                   PictureChecks* checks, PictureMetadata* metadata) {
  const PictureFile file(path);
  auto job = std::make_unique<Decoding>();
  job->checks = checks;
  job->metadata = metadata;
  job->reductionFor = &reductionFor;
  ReducedPicture reduced;
  reduced.picture = decodeBytes(job.get(), path, file.data(), file.size());
  reduced.reduction = job->reduction;
  reduced.fullSize = job->fullSize;
  return reduced;
}

void streamJpegFile(const QString& path, const RowsOfPicture& rowsOf, PictureChecks* checks,
                    PictureMetadata* metadata) {
  // Opened first to fail as readJpegFile does.
  QFile file(path);
  kt::raster::openPictureFile(file);
  const qint64 size = file.size();
  file.close();
  auto job = std::make_unique<Decoding>();
  job->checks = checks;
  job->metadata = metadata;
  job->name = path;
  job->rowsOf = &rowsOf;
  // An empty file goes to the library as readJpegFile gives it, which names the fault.
  static const uchar kNoBytes[1] = {};
  if (!decode(job.get(), kNoBytes, static_cast<qsizetype>(size))) failDecoding(path, *job);
}

Picture decodeJpeg(const uchar* data, qsizetype size, PictureChecks* checks,
                   PictureMetadata* metadata) {
  return decodeBytes(QStringLiteral("(memory)"), data, size, nullptr, checks, metadata);
}

}  // namespace kt::jpeg
