#pragma once

// A file's reading as the streamed split tests see it: a picture's rows
// filled into StreamedRows from a thread of its own.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "raster/picture.h"
#include "raster/streamed_rows.h"

namespace kt::test {

using kt::raster::StreamedRows;

// Fills streamed rows from a picture on a thread of its own, as a file's
// reading does: a batch of rows asked for, then filled, the batches across
// the chunks' edges (8 rows, then 16 at a time, as libjpeg hands on a
// picture of 2 x 2 sampling). With `failAfter`, the reading fails once
// that many rows are filled; with `pause`, it waits before that row until
// told to go on.
class Reading {
 public:
  struct Pause {
    int row = -1;
    std::atomic<bool> goOn{false};
  };
  Reading(const kt::raster::Picture& source, StreamedRows& rows, int failAfter = -1,
          Pause* pause = nullptr)
      : m_rows(rows),
        m_thread([this, source, failAfter, pause] { read(source, failAfter, pause); }) {}
  ~Reading() {
    m_rows.stop();
    m_thread.join();
  }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  void read(const kt::raster::Picture& source, int failAfter, Pause* pause) {
    const auto bytes = static_cast<std::size_t>(source.width()) * 4;
    for (int top = 0; top < source.height();) {
      const int batch = std::min(top == 0 ? 8 : 16, source.height() - top);
      std::vector<uint32_t*> rows;
      for (int y = top; y < top + batch; ++y) {
        while (pause != nullptr && y == pause->row && !pause->goOn) {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (y == failAfter) {
          m_rows.finish(std::make_exception_ptr(kt::Error("the file ends too soon")));
          return;
        }
        rows.push_back(m_rows.rowToFill(y));
        if (rows.back() == nullptr) return;
      }
      for (int i = 0; i < batch; ++i) std::memcpy(rows[i], source.constScanLine(top + i), bytes);
      top += batch;
      m_rows.rowsFilled(top);
    }
    m_rows.finish(nullptr);
  }

  StreamedRows& m_rows;
  std::thread m_thread;
};

}  // namespace kt::test
