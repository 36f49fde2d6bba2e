/*
 * Splits one indexed job between the calling thread and parked helpers. Run publishes the job
 * under the mutex and raises the generation; a Serve loop wakes on a generation it has not seen,
 * runs its own index once and lowers the count Run waits on. There is one job slot, so calls to
 * Run must not overlap.
 */
#include "glow/worker_pool.h"

#include <exception>

namespace glow {

WorkerPool::WorkerPool(int helpers) noexcept {
  try {
    m_threads.reserve(static_cast<std::size_t>(helpers));
    for (int i = 0; i < helpers; ++i) {
      m_threads.emplace_back([this, i] { Serve(i + 1); });
    }
  } catch (const std::exception&) {
    // Whatever threads did start carry the work; the caller always takes a share.
  }
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& thread : m_threads) {
    thread.join();
  }
}

void WorkerPool::Run(Task task, void* context, int count) {
  if (count <= 1 || m_threads.empty()) {
    for (int i = 0; i < count; ++i) {
      task(context, i);
    }
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    m_task = task;
    m_context = context;
    m_count = count;
    // The caller keeps index 0: a count of 4 leaves 3 for helpers 1 to 3.
    m_pending = count - 1;
    ++m_generation;
  }
  m_wake.notify_all();
  task(context, 0);
  std::unique_lock lock(m_mutex);
  m_finished.wait(lock, [this] { return m_pending == 0; });
}

void WorkerPool::Serve(int index) {
  std::uint64_t seen = 0;
  for (;;) {
    Task task = nullptr;
    void* context = nullptr;
    {
      std::unique_lock lock(m_mutex);
      m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
      if (m_stopping) {
        return;
      }
      seen = m_generation;
      // A helper past the count sits this job out without touching m_pending, which never included
      // it.
      if (index >= m_count) {
        continue;
      }
      task = m_task;
      context = m_context;
    }
    task(context, index);
    {
      std::lock_guard lock(m_mutex);
      --m_pending;
    }
    m_finished.notify_one();
  }
}

}  // namespace glow
