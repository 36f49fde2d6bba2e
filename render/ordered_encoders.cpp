/*
 * Passes jobs through two queues guarded by one mutex: m_pending owns every job in the order
 * given, and m_queued lends raw pointers to those no thread has taken yet. Add puts a job in both,
 * Serve encodes it outside the lock and marks it done, and WriteOldest takes it off the front of
 * m_pending. The threads leave m_pending alone, so Add and Finish may read its size without the
 * lock, provided one thread makes all calls.
 */
#include "render/ordered_encoders.h"

#include <algorithm>
#include <new>
#include <utility>

#include "glow/drawing.h"
#include "glow/usable_cores.h"

namespace render {

std::shared_ptr<const glow::Surface> KeepFrame(glow::ConstSurfaceView picture) {
  auto kept = std::make_shared<glow::Surface>();
  if (!kept->Create(picture.GetSize())) {
    throw std::bad_alloc();
  }
  glow::CopyRect(kept->View(), {0, 0}, picture, glow::Rect::FromSize(picture.GetSize()));
  return kept;
}

OrderedEncoders OrderedEncoders::ForFrames(glow::Size size) {
  const int cores = glow::UsableCores();
  if (cores <= 1) {
    return OrderedEncoders(0, 1);
  }
  // At least 1, so that an empty size cannot divide by zero. With 8 cores and frames of 100 MiB, 2
  // frames fit, so 2 may wait and only 2 threads start: more could never be busy.
  const std::uint64_t frameBytes =
      std::max<std::uint64_t>(1, static_cast<std::uint64_t>(size.width) *
                                     static_cast<std::uint64_t>(size.height) * sizeof(glow::Pixel));
  const std::uint64_t fitting = std::max<std::uint64_t>(FRAME_QUEUE_BYTES / frameBytes, 1);
  const auto pending = static_cast<std::size_t>(
      std::min<std::uint64_t>(fitting, 2 * static_cast<std::uint64_t>(cores)));
  const int threads =
      static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(cores), pending));
  return OrderedEncoders(threads, pending);
}

// A limit of 0 is raised to 1, since Add would otherwise loop forever on an empty queue. The
// threads use the other members at once, so m_threads is declared last.
OrderedEncoders::OrderedEncoders(int threads, std::size_t maxPending)
    : m_maxPending(std::max<std::size_t>(maxPending, 1)) {
  for (int i = 0; i < threads; ++i) {
    m_threads.emplace_back([this] { Serve(); });
  }
}

OrderedEncoders::~OrderedEncoders() {
  {
    // Set under the lock, so that a thread about to sleep cannot miss the change.
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_work.notify_all();
  for (std::thread& thread : m_threads) {
    thread.join();
  }
}

void OrderedEncoders::Add(Encode encode, Write write) {
  if (m_threads.empty()) {
    write(encode());
    return;
  }
  while (WriteOldest(false)) {
  }
  while (m_pending.size() >= m_maxPending) {
    WriteOldest(true);
  }
  auto job = std::make_unique<Job>();
  job->encode = std::move(encode);
  job->write = std::move(write);
  {
    std::lock_guard lock(m_mutex);
    m_queued.push_back(job.get());
    m_pending.push_back(std::move(job));
  }
  m_work.notify_one();
}

void OrderedEncoders::Finish() {
  while (!m_pending.empty()) {
    WriteOldest(true);
  }
}

bool OrderedEncoders::WriteOldest(bool wait) {
  std::unique_ptr<Job> job;
  {
    std::unique_lock lock(m_mutex);
    if (m_pending.empty()) {
      return false;
    }
    if (!m_pending.front()->done) {
      if (!wait) {
        return false;
      }
      m_done.wait(lock, [this] { return m_pending.front()->done; });
    }
    job = std::move(m_pending.front());
    m_pending.pop_front();
  }
  // Runs after the lock is released, so a slow write does not hold up the encoding threads. The
  // job has already left the queue, so a failed one is reported once.
  if (job->error) {
    std::rethrow_exception(job->error);
  }
  job->write(job->result);
  return true;
}

void OrderedEncoders::Serve() {
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock lock(m_mutex);
      m_work.wait(lock, [this] { return m_stopping || !m_queued.empty(); });
      // Checked before the queue, so jobs still queued at destruction are not started.
      if (m_stopping) {
        return;
      }
      job = m_queued.front();
      m_queued.pop_front();
    }
    // An exception leaving a thread's function would end the process, so it is kept for
    // WriteOldest to rethrow.
    try {
      job->result = job->encode();
    } catch (...) {
      job->error = std::current_exception();
    }
    job->encode = nullptr;  // frees the frame it held
    {
      // The last touch of the job: once done is set, the caller may take and destroy it.
      std::lock_guard lock(m_mutex);
      job->done = true;
    }
    m_done.notify_all();
  }
}

}  // namespace render
