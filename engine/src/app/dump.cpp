// Scene-graph dumps as JSON: what every node is, where it is and what it shows.
#include <nlohmann/json.hpp>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"

namespace eng {
namespace {

// Built at first use, so a registration made during another file's static initialisation finds it
// ready. The list only grows: an extension stays for the life of the process.
std::vector<Driver::DumpExtension>& extensions() {
  static std::vector<Driver::DumpExtension> v;
  return v;
}

nlohmann::json describe(Node* n, int depth) {
  nlohmann::json j;
  j["class"] = n->getClassName();
  j["tag"] = n->getTag();
  j["z"] = n->getZOrder();
  j["position"] = {n->getPositionX(), n->getPositionY()};
  j["scale"] = {n->getScaleX(), n->getScaleY()};
  j["rotation"] = n->getRotation();
  j["opacity"] = n->getOpacity();
  j["visible"] = n->isVisible();
  j["size"] = {n->getContentSize().width, n->getContentSize().height};
  Rect box = n->getWorldBoundingBox();
  j["bbox"] = {box.origin.x, box.origin.y, box.size.width, box.size.height};
  j["actions"] = n->getNumberOfRunningActions();
  // The first matching cast wins, so a node gets "text" or "file" but not both; an empty file name
  // leaves the key out.
  if (auto* label = dynamic_cast<Label*>(n)) {
    j["text"] = label->getString();
  } else if (auto* sprite = dynamic_cast<Sprite*>(n)) {
    if (!sprite->getFileName().empty()) j["file"] = sprite->getFileName();
  } else if (auto* item = dynamic_cast<MenuItemImage*>(n)) {
    if (!item->getNormalFile().empty()) j["file"] = item->getNormalFile();
  }
  // Runs before "children" is assigned below, so a value an extension stores under that key is
  // overwritten.
  for (const Driver::DumpExtension& ext : extensions()) ext(n, j);
  nlohmann::json kids = nlohmann::json::array();
  // The root is depth 0; a node at depth 256 is still described, with an empty "children" array.
  if (depth < 256)   // a tree deeper than this is a bug elsewhere; keep the dump finite
    for (Node* c : n->getChildren()) kids.push_back(describe(c, depth + 1));
  j["children"] = std::move(kids);
  return j;
}

}  // namespace

void Driver::addDumpExtension(DumpExtension ext) {
  // describe() calls each entry unchecked, so an empty one must not get in.
  if (ext) extensions().push_back(std::move(ext));
}

std::string Driver::dumpJSON(Node* root) {
  if (!root) root = runningScene();
  if (!root) return "null";
  // Text that is not valid UTF-8 gets replacement characters; the default handler would throw
  // instead.
  return describe(root, 0).dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace eng
