// The GL thread: one worker that owns the context and runs GL jobs in the order they are queued.
#include <SDL2/SDL.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "gl_internal.h"

namespace eng::gl {

// The mutex guards the queue, both counters and stop. The counters only grow, and queued -
// finished is the work still waiting or running.
struct Thread::State {
  std::mutex m;
  std::condition_variable wake, done;
  std::deque<std::function<void()>> jobs;
  unsigned long long queued = 0, finished = 0;
  bool stop = false;
  std::thread worker;
};

Thread::Thread() : s_(new State) {
  s_->worker = std::thread([s = s_] {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(s->m);
        s->wake.wait(lock, [s] { return s->stop || !s->jobs.empty(); });
        // Stopping ends the loop only when the queue is empty, so jobs posted before the
        // destructor still run.
        if (s->jobs.empty()) break;   // stopping, nothing left
        job = std::move(s->jobs.front());
        s->jobs.pop_front();
      }
      // Runs without the lock, so other threads, or the job itself, can post meanwhile. It counts
      // as finished only afterwards.
      job();
      {
        std::lock_guard<std::mutex> lock(s->m);
        ++s->finished;
      }
      s->done.notify_all();
    }
    SDL_TLSCleanup();   // SDL keeps per-thread data (its error text) for threads it did not start
  });
}

Thread::~Thread() {
  {
    std::lock_guard<std::mutex> lock(s_->m);
    s_->stop = true;
  }
  s_->wake.notify_all();
  s_->worker.join();
  delete s_;
}

void Thread::post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(s_->m);
    s_->jobs.push_back(std::move(job));
    ++s_->queued;
  }
  s_->wake.notify_one();
}

// Waits for the count seen on entry: with 5 queued and 3 finished it waits for two more, and later
// posts don't extend it. A job must not call this, as it would wait for itself.
void Thread::waitIdle() {
  std::unique_lock<std::mutex> lock(s_->m);
  const unsigned long long target = s_->queued;
  s_->done.wait(lock, [&] { return s_->finished >= target; });
}

void Thread::sync(std::function<void()> job) {
  post(std::move(job));
  waitIdle();
}

bool Thread::isCurrent() const { return std::this_thread::get_id() == s_->worker.get_id(); }

namespace {
Thread* g_thread = nullptr;
}

void setThread(Thread* t) { g_thread = t; }
// False on the GL thread itself, so runSync inside a job calls directly instead of waiting on its
// own queue.
bool offThread() { return g_thread && !g_thread->isCurrent(); }
void run(std::function<void()> job) {
  if (offThread()) g_thread->post(std::move(job));
  else job();
}
void runSync(std::function<void()> job) {
  if (offThread()) g_thread->sync(std::move(job));
  else job();
}

}  // namespace eng::gl
