// Run trace: events kept in memory and written as JSON lines, one flush per line.
#include "engine/trace.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace eng {
namespace {

// Collects timestamped events in memory and, while a file is open, writes each one there as a JSON
// line. The field builders turn values into JSON text up front, record stamps the event with the
// virtual clock, and json joins the ready pieces. One mutex in the shared state guards the file,
// the event list and the enabled switch. log records an event here itself, so it must not be
// called while that mutex is held.
double (*g_clock)() = nullptr;

std::string encode(const nlohmann::json& j) {
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

struct TraceState {
  std::mutex mutex;
  std::vector<TraceEvent> events;
  FILE* file = nullptr;
  // Governs the in-memory list alone; an open file gets its lines either way.
  bool enabled = true;
};

TraceState& state() {
  static TraceState s;
  return s;
}

}  // namespace

void setVirtualClock(double (*now)()) { g_clock = now; }
double virtualNow() { return g_clock ? g_clock() : 0.0; }

// Field values are JSON text, so a quoted string is decoded and anything else is returned as it
// stands. The first field with the key wins, and a missing key gives an empty string.
std::string TraceEvent::get(const std::string& key) const {
  for (const TraceField& f : fields) {
    if (f.key != key) continue;
    if (!f.value.empty() && f.value[0] == '"') {
      nlohmann::json j = nlohmann::json::parse(f.value, nullptr, false);
      if (j.is_string()) return j.get<std::string>();
    }
    return f.value;
  }
  return "";
}

std::string TraceEvent::json() const {
  // Written to the microsecond: frame times read 0.2, not 0.20000000000000001.
  double shown = std::isfinite(t) ? std::round(t * 1e6) / 1e6 : 0.0;
  std::string out = "{\"type\":" + encode(type) + ",\"t\":" + encode(shown);
  for (const TraceField& f : fields) {
    out += ',';
    out += encode(f.key);
    out += ':';
    // The value is JSON already; encoding it again would quote it twice.
    out += f.value.empty() ? "null" : f.value;
  }
  out += '}';
  return out;
}

Trace& Trace::get() {
  static Trace t;
  return t;
}

void Trace::openFile(const std::string& path) {
  // Carries the failure out of the locked block: log calls record, which takes the same mutex.
  std::string failed;
  {
    TraceState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) {
      std::fclose(s.file);
      s.file = nullptr;
    }
    if (!path.empty()) {
      // Mode "w" empties an existing file, so each open starts a new trace.
      s.file = std::fopen(path.c_str(), "w");
      if (!s.file) failed = path;
    }
  }
  if (!failed.empty()) log("Trace: cannot write \"%s\"", failed.c_str());
}

void Trace::close() {
  TraceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
}

void Trace::clear() {
  TraceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.events.clear();
}

void Trace::setEnabled(bool on) {
  TraceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.enabled = on;
}

void Trace::record(const std::string& type, std::vector<TraceField> fields) {
  TraceEvent ev;
  ev.type = type;
  ev.t = virtualNow();
  ev.fields = std::move(fields);
  TraceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.file) {
    std::string line = ev.json();
    line += '\n';
    std::fputs(line.c_str(), s.file);
    std::fflush(s.file);
  }
  // The move empties ev, so this has to follow the line written to the file.
  if (s.enabled) s.events.push_back(std::move(ev));
}

// Returns the live list without a copy or a lock: references into it hold only until the next
// record or clear. eventsOfType returns copies made under the lock.
const std::vector<TraceEvent>& Trace::events() const { return state().events; }

std::vector<TraceEvent> Trace::eventsOfType(const std::string& type) const {
  TraceState& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<TraceEvent> out;
  for (const TraceEvent& e : s.events)
    if (e.type == type) out.push_back(e);
  return out;
}

TraceField Trace::str(const std::string& key, const std::string& v) { return {key, encode(v)}; }
// Infinity and NaN come out as null, since JSON has no form for them.
TraceField Trace::num(const std::string& key, double v) { return {key, encode(v)}; }
TraceField Trace::integer(const std::string& key, long long v) { return {key, std::to_string(v)}; }
TraceField Trace::boolean(const std::string& key, bool v) { return {key, v ? "true" : "false"}; }

}  // namespace eng
