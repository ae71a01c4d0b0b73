// Notification centre: named messages posted to observers registered by a key.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Ref;

class NotificationCenter {
 public:
  static NotificationCenter& get();
  void addObserver(const void* owner, const std::string& name, std::function<void(Ref*)> fn);
  void removeObserver(const void* owner, const std::string& name);
  void removeAllObservers(const void* owner);
  void postNotification(const std::string& name, Ref* object = nullptr);
  void removeAll();
};

}  // namespace eng
