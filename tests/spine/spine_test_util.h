// Helpers for the skeleton runtime tests: log capture and small hand-written skeletons.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"
#include "spine/animation_state.h"
#include "spine/atlas.h"
#include "spine/skeleton.h"
#include "spine/skeleton_data.h"

namespace spinetest {

// Collects log lines while alive (and keeps stderr quiet).
class LogCapture {
 public:
  LogCapture() {
    eng::setLogQuiet(true);
    eng::setLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogCapture() {
    eng::setLogSink({});
    eng::setLogQuiet(false);
  }
  bool contains(const std::string& part) const {
    for (auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

inline std::unique_ptr<spine::SkeletonData> load(const std::string& json, spine::Atlas* atlas = nullptr,
                                                 float scale = 1) {
  return spine::SkeletonData::readJson(json, atlas, scale, "test.json");
}

// One root bone "root" and a bone "b" under it with a slot; animations are spliced in.
inline std::string oneBone(const std::string& version, const std::string& animations,
                           const std::string& extraSkeleton = "") {
  return R"({"skeleton":{"spine":")" + version + R"("},
    "bones":[{"name":"root"},{"name":"b","parent":"root"}],
    "slots":[{"name":"s","bone":"b","attachment":"img"}],
    "skins":[{"name":"default","attachments":{"s":{"img":{"width":10,"height":10}}}}],
    "animations":{)" + animations + "}" + extraSkeleton + "}";
}

// The same skeleton with its skins written as an object, as files before 3.8 have them.
inline std::string withObjectSkins(std::string json) {
  const std::string from = R"([{"name":"default","attachments":{"s":{"img":{"width":10,"height":10}}}}])";
  const std::string to = R"({"default":{"s":{"img":{"width":10,"height":10}}}})";
  const size_t at = json.find(from);
  if (at != std::string::npos) json.replace(at, from.size(), to);
  return json;
}

}  // namespace spinetest
