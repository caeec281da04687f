#pragma once

#include <QRect>
#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "raster/picture_arrival.h"
#include "raster/picture_rows.h"
#include "raster/row_sink.h"

namespace kt::raster {

// The rows of a picture while its file is read, held only as long as the
// pieces of a split still need them, so that a picture of any size is cut
// in the memory of the rows between its highest unfinished piece and the
// reading.
//
// One thread reads the file: it fills the rows from the top (RowSink) and
// ends with finish(). The split names its pieces first (expect) and reads
// each through a reader of its own (pieceRows), which waits for a row that
// is not there yet. A row is let go once no piece is left to read it: a
// piece not begun holds its whole area, a piece being read its rows from
// the last row it let go of (letGoAbove), a piece read nothing. The reading
// runs at most aheadRows() past the rows held, unless every piece being
// read waits for it; before the pieces are named it reads that far and
// waits.
//
// The memory of rows let go is used again for the rows that follow.
class StreamedRows final : public PictureRows, public PictureArrival, public RowSink {
 public:
  // Rows are held, let go of and made known to the pieces' readers in
  // chunks of this many.
  static constexpr int kChunkRows = 64;
  // How far the reading runs ahead: about this many bytes of rows, and no
  // fewer than kAheadChunks chunks.
  static constexpr std::int64_t kAheadBytes = std::int64_t{16} << 20;
  static constexpr int kAheadChunks = 3;
  // How long the reading waits for a free worker to begin a piece that
  // holds rows already read before it runs on for the pieces that wait.
  static constexpr std::chrono::milliseconds kPatience{50};

  // `aheadBytes`: how far the reading runs ahead (tests take less).
  StreamedRows(int width, int height, bool alpha, std::int64_t aheadBytes = kAheadBytes);
  ~StreamedRows() override;
  StreamedRows(const StreamedRows&) = delete;
  StreamedRows& operator=(const StreamedRows&) = delete;

  // The rows the reading runs ahead.
  int aheadRows() const { return m_ahead; }
  // The most rows held at once so far (whole chunks).
  int mostRowsHeld() const;

  // PictureRows. The rows are read through pieceRows() only; row() of the
  // picture itself fails with std::logic_error.
  int width() const override { return m_width; }
  int height() const override { return m_height; }
  bool hasAlpha() const override { return m_alpha; }
  const uint32_t* row(int y) const override;
  bool streams() const override { return true; }
  void expect(const std::vector<QRect>& areas) const override;
  // A reader of the area's rows; the area must not reach above the rows let
  // go already (std::logic_error). Destroying it lets go of its rows.
  std::unique_ptr<PictureRows> pieceRows(const QRect& area) const override;

  // PictureArrival. The last row counts once the reading has ended well.
  int rowCount() const override { return m_height; }
  int rowsReady() override;
  // Also lets go of the pieces not begun (releasePlanned), so that the
  // reading can go on to its end.
  void waitForAll() override;
  bool waitsForRows() const override { return true; }
  void releasePlanned() override;
  void readersAtOnce(std::size_t count) override;

  // RowSink, for the reading thread.
  uint32_t* rowToFill(int y) override;
  void rowsFilled(int rows) override;
  // The reading's end: after rowsFilled() of every row, or with what it
  // failed with. A piece waiting for a row then fails with it.
  void finish(std::exception_ptr failure);
  // Asks the reading to stop: rowToFill() returns null from now on, and a
  // piece waiting for a row fails.
  void stop();

 private:
  class PieceReader;
  struct Shared;

  // Called with the lock held.
  bool hasRoom(int y, bool patient) const;
  void advance() const;
  void freeChunksBelow(int row) const;

  // For the pieces' readers: a piece's rows begun, let go of, ended.
  void begin(int from, int to) const;
  void release(int from, int to) const;
  void end(int from, int to) const;
  const uint32_t* rowOf(int y) const;
  const uint32_t* chunkRow(int y) const;
  void wakeReaders() const;

  const int m_width;
  const int m_height;
  const bool m_alpha;
  const int m_ahead;
  // What the reading and the pieces' readers share, behind one lock.
  std::unique_ptr<Shared> m_shared;
};

}  // namespace kt::raster
