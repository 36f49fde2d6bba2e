// A few threads kept for the whole run, so that splitting a pass over the cores allocates
// nothing and starts no thread per frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace glow {

class WorkerPool {
 public:
  using Task = void (*)(void* context, int index);

  // Starts up to `helpers` threads besides the caller; fewer if the system refuses some.
  explicit WorkerPool(int helpers) noexcept;
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // How many tasks can run at once: the helpers and the caller.
  int Capacity() const { return static_cast<int>(m_threads.size()) + 1; }

  // Runs task(context, i) for every i in [0, count), count at most Capacity(); the caller runs
  // index 0. Returns when all have finished.
  void Run(Task task, void* context, int count);

 private:
  void Serve(int index);

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_finished;
  Task m_task = nullptr;
  void* m_context = nullptr;
  int m_count = 0;
  int m_pending = 0;
  std::uint64_t m_generation = 0;
  bool m_stopping = false;
  std::vector<std::thread> m_threads;
};

}  // namespace glow
