// Encodes frames beside the frame loop: the loop draws frames in order on its own thread and
// hands each frame's encoding to a few threads; what they make is written back on the loop's
// thread in the order the frames were given, so files come out as a one-thread run writes them.
// At most `maxPending` frames wait to be written, which bounds the memory they hold.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "glow/surface.h"

namespace render {

// What the frames waiting to be encoded may hold at most, beyond one frame.
inline constexpr std::uint64_t FRAME_QUEUE_BYTES = 256ULL << 20;

// A copy of a frame's picture that outlives the frame, for an encoding thread.
std::shared_ptr<const glow::Surface> KeepFrame(glow::ConstSurfaceView picture);

class OrderedEncoders {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Encode = std::function<Bytes()>;            // runs on an encoding thread
  using Write = std::function<void(const Bytes&)>;  // runs on the caller's thread, in order

  // `threads` 0 encodes and writes each frame at once, on the caller's thread.
  OrderedEncoders(int threads, std::size_t maxPending);
  // Stops the threads; frames not yet written are dropped.
  ~OrderedEncoders();
  OrderedEncoders(OrderedEncoders&&) = delete;
  OrderedEncoders(const OrderedEncoders&) = delete;
  OrderedEncoders& operator=(const OrderedEncoders&) = delete;

  // Writes the frames whose turn has come and, while `maxPending` still wait, waits for the
  // oldest; then queues this one. An encoding's exception is thrown here when its turn comes.
  void Add(Encode encode, Write write);
  // Writes every frame queued, in order.
  void Finish();

  // Encoders for frames of `size`: a thread for each core the process may use (none on one
  // core), at most two frames waiting for each thread, and at most FRAME_QUEUE_BYTES of frames.
  static OrderedEncoders ForFrames(glow::Size size);

 private:
  struct Job {
    Encode encode;
    Write write;
    Bytes result;
    std::exception_ptr error;
    bool done = false;
  };

  void Serve();
  // Writes the oldest job, waiting for it when `wait`; false when it is not done and not waited.
  bool WriteOldest(bool wait);

  std::size_t m_maxPending;
  std::mutex m_mutex;
  std::condition_variable m_work;
  std::condition_variable m_done;
  std::deque<std::unique_ptr<Job>> m_pending;  // in the order given, oldest first
  std::deque<Job*> m_queued;                   // not yet taken by a thread
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace render
