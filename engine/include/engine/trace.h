// Run trace: one JSON object per line (type, virtual time t, fields) for sounds, bridge calls,
// scene changes, store writes and log lines. Written to --trace FILE and kept in memory for tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace eng {

struct TraceField {
  std::string key;
  std::string value;      // already JSON-encoded (use the helpers below)
};

struct TraceEvent {
  std::string type;        // "sound", "bridge", "scene", "store", "log"
  double t = 0;            // virtual seconds since start
  std::vector<TraceField> fields;
  std::string get(const std::string& key) const;  // the decoded string / number text, "" if absent
  std::string json() const;                        // the line as written (t to the microsecond)
};

// The virtual clock every module reads (the director installs its frame clock; 0 until then).
void setVirtualClock(double (*now)());
double virtualNow();

class Trace {
 public:
  static Trace& get();
  void openFile(const std::string& path);   // empty path: memory only
  void close();
  void clear();                              // forget the in-memory events
  void setEnabled(bool on);                  // memory recording (default on)

  void record(const std::string& type, std::vector<TraceField> fields);
  const std::vector<TraceEvent>& events() const;
  std::vector<TraceEvent> eventsOfType(const std::string& type) const;

  static TraceField str(const std::string& key, const std::string& v);
  static TraceField num(const std::string& key, double v);
  static TraceField integer(const std::string& key, long long v);
  static TraceField boolean(const std::string& key, bool v);
};

}  // namespace eng
