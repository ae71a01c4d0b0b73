// Picture decoding on worker threads for the texture cache's preloads.
#include "image_loader.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace eng::detail {

// Decodes pictures on worker threads and hands each result over once, by key. Starting a job files
// it in both a map and a queue; a worker pops it from the queue, decodes it outside the lock and
// marks it done, and taking it removes it from the map. One mutex guards both containers and the
// stop flag. Jobs are shared pointers, so dropping a map entry can't free one that is still being
// decoded.
struct PendingDecode {
  std::string path;
  bool done = false, ok = false;
  DecodedImage px;
  std::string why;
};

// A job in jobs but not in queue is running or done; take and cancelAll rely on this. Workers
// sleep on wake, callers on finished.
struct ImageLoader::State {
  mutable std::mutex m;
  std::condition_variable wake, finished;
  std::map<std::string, std::shared_ptr<PendingDecode>> jobs;   // by key, queued or done
  std::deque<std::shared_ptr<PendingDecode>> queue;
  std::vector<std::thread> workers;
  bool stop = false;
};

namespace {

// Runs without the lock, so the job must already be off the queue.
void decodeFile(PendingDecode& job) {
  std::vector<unsigned char> bytes;
  if (FILE* f = std::fopen(job.path.c_str(), "rb")) {
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  } else {
    job.why = "can't open it";
    return;
  }
  job.ok = decodeImage(bytes.data(), bytes.size(), job.px, &job.why);
  if (job.ok) premultiplyAlpha(job.px.rgba.data(), job.px.rgba.size());
}

}  // namespace

ImageLoader& ImageLoader::get() {
  static ImageLoader loader;
  return loader;
}

ImageLoader::ImageLoader() : s_(new State) {
#ifdef __EMSCRIPTEN__
  // The browser build has no threads: every preload is decoded when its texture is asked for.
  const unsigned n = 0;
#else
  const unsigned hw = std::thread::hardware_concurrency();
  // Leaves one core free, within 1 to 4 workers: 8 cores give 4, 2 give 1, and an unknown count
  // (0) gives 1.
  const unsigned n = std::clamp(hw > 1 ? hw - 1 : 1u, 1u, 4u);
#endif
  for (unsigned i = 0; i < n; ++i) {
    s_->workers.emplace_back([s = s_.get()] {
      for (;;) {
        std::shared_ptr<PendingDecode> job;
        {
          std::unique_lock<std::mutex> lock(s->m);
          s->wake.wait(lock, [s] { return s->stop || !s->queue.empty(); });
          // Stop wins over any jobs still queued.
          if (s->stop) return;
          job = s->queue.front();
          s->queue.pop_front();
        }
        decodeFile(*job);
        {
          // Setting done under the lock keeps a waiter from missing the notification between its
          // test and its sleep.
          std::lock_guard<std::mutex> lock(s->m);
          job->done = true;
        }
        // Wakes every waiter, as each may want a different job.
        s->finished.notify_all();
      }
    });
  }
}

ImageLoader::~ImageLoader() {
  {
    std::lock_guard<std::mutex> lock(s_->m);
    s_->stop = true;
    s_->queue.clear();
  }
  s_->wake.notify_all();
  // A decode in progress runs to its end before its thread joins.
  for (auto& t : s_->workers) t.join();
}

void ImageLoader::start(const std::string& key, const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(s_->m);
    // A finished result not yet taken also counts, so the file isn't decoded again.
    if (s_->jobs.count(key)) return;
    auto job = std::make_shared<PendingDecode>();
    job->path = path;
    s_->jobs[key] = job;
    s_->queue.push_back(job);
  }
  s_->wake.notify_one();
}

bool ImageLoader::pending(const std::string& key) const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->jobs.count(key) != 0;
}

bool ImageLoader::take(const std::string& key, DecodedImage& out, std::string& why) {
  out = DecodedImage();
  why.clear();
  std::shared_ptr<PendingDecode> job;
  {
    std::unique_lock<std::mutex> lock(s_->m);
    auto it = s_->jobs.find(key);
    if (it == s_->jobs.end()) return false;
    job = it->second;
    s_->jobs.erase(it);
    // Still queued: decode it here rather than wait behind the others.
    auto q = std::find(s_->queue.begin(), s_->queue.end(), job);
    if (q != s_->queue.end()) {
      s_->queue.erase(q);
      // The job is now in neither container, so no other thread can reach it. With no workers,
      // every take decodes here.
      lock.unlock();
      decodeFile(*job);
      job->done = true;
    } else {
      s_->finished.wait(lock, [&] { return job->done; });
    }
  }
  why = job->why;
  if (!job->ok) return false;
  out = std::move(job->px);
  return true;
}

void ImageLoader::dropAll() {
  std::lock_guard<std::mutex> lock(s_->m);
  s_->queue.clear();
  s_->jobs.clear();   // a worker still decoding one holds it and lets it go when done
}

void ImageLoader::cancelAll() {
  std::unique_lock<std::mutex> lock(s_->m);
  std::vector<std::shared_ptr<PendingDecode>> running;   // taken by a worker already
  // Collected before the queue is cleared, as absence from it marks a job as taken. Finished jobs
  // are included but don't delay the wait.
  for (auto& [k, j] : s_->jobs)
    if (std::find(s_->queue.begin(), s_->queue.end(), j) == s_->queue.end()) running.push_back(j);
  s_->queue.clear();
  s_->jobs.clear();
  s_->finished.wait(lock, [&] {
    return std::all_of(running.begin(), running.end(), [](auto& j) { return j->done; });
  });
}

}  // namespace eng::detail
