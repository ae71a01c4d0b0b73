// Notification centre: observers by owner and name, called in the order they registered.
#include "engine/notification.h"

#include <memory>
#include <vector>

namespace eng {
namespace {

struct Observer {
  const void* owner;
  std::string name;
  std::shared_ptr<std::function<void(Ref*)>> fn;
  std::shared_ptr<bool> alive;
};

std::vector<Observer>& observers() {
  static std::vector<Observer> v;
  return v;
}

template <class Pred>
void removeIf(Pred pred) {
  auto& v = observers();
  for (auto it = v.begin(); it != v.end();) {
    if (pred(*it)) {
      *it->alive = false;   // a post in progress skips it
      it = v.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

NotificationCenter& NotificationCenter::get() {
  static NotificationCenter c;
  return c;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name,
                                     std::function<void(Ref*)> fn) {
  if (!fn) return;
  // One registration per owner and name, like the platform's centre.
  for (const Observer& o : observers())
    if (o.owner == owner && o.name == name) return;
  observers().push_back({owner, name, std::make_shared<std::function<void(Ref*)>>(std::move(fn)),
                         std::make_shared<bool>(true)});
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
  removeIf([&](const Observer& o) { return o.owner == owner && o.name == name; });
}

void NotificationCenter::removeAllObservers(const void* owner) {
  removeIf([&](const Observer& o) { return o.owner == owner; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
  // Observers may add or remove observers (themselves included) while being called.
  std::vector<Observer> targets;
  for (const Observer& o : observers())
    if (o.name == name) targets.push_back(o);
  for (const Observer& o : targets)
    if (*o.alive) (*o.fn)(object);
}

void NotificationCenter::removeAll() {
  removeIf([](const Observer&) { return true; });
}

}  // namespace eng
