// Value tree: lenient conversions and copy-on-write containers.
#include "engine/value.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace eng {
namespace {

// Holds one value of several types and converts between them leniently: where no conversion fits,
// the result is zero, false or empty, not an error. Strings, arrays, dicts and bytes sit behind
// shared pointers, so copies are cheap, and array() and dict() make a private copy before handing
// out a mutable reference to shared content. Readers that find nothing return references to static
// empty objects, which stay valid. The last part maps asset names to paths through two replaceable
// resolvers and reads whole files.
const ValueVector& emptyArray() {
  static const ValueVector v;
  return v;
}
const ValueMap& emptyMap() {
  static const ValueMap m;
  return m;
}
const std::vector<unsigned char>& emptyData() {
  static const std::vector<unsigned char> d;
  return d;
}
const Value& nullValue() {
  static const Value v;
  return v;
}

std::string trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace((unsigned char)s[b])) ++b;
  while (e > b && std::isspace((unsigned char)s[e - 1])) --e;
  return s.substr(b, e - b);
}

double stringToDouble(const std::string& s) {
  std::string t = trimmed(s);
  if (t.empty()) return 0;
  if (t == "true" || t == "YES" || t == "yes") return 1;
  char* end = nullptr;
  double d = std::strtod(t.c_str(), &end);
  // Trailing text is ignored: "12px" gives 12, while "px" has no number at the front and gives 0.
  return end == t.c_str() ? 0 : d;
}

std::string doubleToString(double d) {
  char buf[64];
#if defined(__cpp_lib_to_chars)
  // to_chars ignores the locale and writes no terminator, so the string is built from the returned
  // end pointer.
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
#else
  // A standard library without floating-point to_chars (the browser build's): the shortest
  // %g that reads back as the same double.
  if (!std::isfinite(d)) return "0";
  // 17 significant digits are enough for any double, so the last round at the latest reads back
  // exactly.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, d);
    if (std::strtod(buf, nullptr) == d) break;
  }
  return buf;
#endif
}

}  // namespace

Value::Value(bool b) : type_(Type::Bool), b_(b) {}
Value::Value(long long i) : type_(Type::Integer), i_(i) {}
Value::Value(double d) : type_(Type::Real), d_(d) {}
Value::Value(const std::string& s) : type_(Type::String), s_(std::make_shared<std::string>(s)) {}
Value::Value(ValueVector v) : type_(Type::Array), arr_(std::make_shared<ValueVector>(std::move(v))) {}
Value::Value(ValueMap m) : type_(Type::Dict), map_(std::make_shared<ValueMap>(std::move(m))) {}

Value Value::data(std::vector<unsigned char> bytes) {
  Value v;
  v.type_ = Type::Data;
  v.data_ = std::make_shared<std::vector<unsigned char>>(std::move(bytes));
  return v;
}

// The text is stored without being checked. It shares s_ with strings, so asString returns it, but
// size gives 0 for a date.
Value Value::date(const std::string& iso) {
  Value v;
  v.type_ = Type::Date;
  v.s_ = std::make_shared<std::string>(iso);
  return v;
}

bool Value::asBool() const {
  switch (type_) {
    case Type::Bool: return b_;
    case Type::Integer: return i_ != 0;
    case Type::Real: return d_ != 0;
    case Type::String: {
      std::string t = trimmed(*s_);
      if (t == "false" || t == "NO" || t == "no") return false;
      // "yes" and "0.5" are true; "0" and "hello" both convert to 0 and are false.
      return stringToDouble(t) != 0;
    }
    default: return false;
  }
}

long long Value::asInt() const {
  switch (type_) {
    case Type::Bool: return b_ ? 1 : 0;
    case Type::Integer: return i_;
    case Type::Real: {
      // Out-of-range reals clamp instead of overflowing the conversion.
      if (!(d_ == d_)) return 0;
      // The limit lies a little below 2^63, about 9.223e18, so the cast that follows stays in
      // range.
      if (d_ >= 9.2e18) return 9200000000000000000LL;
      if (d_ <= -9.2e18) return -9200000000000000000LL;
      return (long long)d_;
    }
    case Type::String: {
      std::string t = trimmed(*s_);
      char* end = nullptr;
      errno = 0;
      long long v = std::strtoll(t.c_str(), &end, 10);
      // Plain integers keep all 64 bits here; a double would round many of them above 2^53. Other
      // text takes the Real route: "2.9" gives 2, and a number too big for 64 bits clamps to
      // 9200000000000000000.
      if (end != t.c_str() && *end == '\0' && errno == 0) return v;
      return Value(stringToDouble(t)).asInt();
    }
    default: return 0;
  }
}

double Value::asDouble() const {
  switch (type_) {
    case Type::Bool: return b_ ? 1 : 0;
    case Type::Integer: return double(i_);
    case Type::Real: return d_;
    case Type::String: return stringToDouble(*s_);
    default: return 0;
  }
}

std::string Value::asString() const {
  switch (type_) {
    case Type::Bool: return b_ ? "true" : "false";
    case Type::Integer: return std::to_string(i_);
    case Type::Real: return doubleToString(d_);
    case Type::String:
    case Type::Date: return *s_;
    default: return "";
  }
}

const std::vector<unsigned char>& Value::asData() const {
  return type_ == Type::Data ? *data_ : emptyData();
}

const ValueVector& Value::asArray() const { return type_ == Type::Array ? *arr_ : emptyArray(); }
const ValueMap& Value::asDict() const { return type_ == Type::Dict ? *map_ : emptyMap(); }

// A Value of another type becomes an empty array and loses its old content. Fetch the reference
// anew after copying the Value: the copy shares the same vector until array() is called again, so
// writes through an old reference would show in both.
ValueVector& Value::array() {
  if (type_ != Type::Array) {
    *this = Value(ValueVector{});
  } else if (arr_.use_count() > 1) {
    arr_ = std::make_shared<ValueVector>(*arr_);   // copies share until one of them changes
  }
  return *arr_;
}

ValueMap& Value::dict() {
  if (type_ != Type::Dict) {
    *this = Value(ValueMap{});
  } else if (map_.use_count() > 1) {
    // Only this level is copied. Nested Values go on sharing their own containers until they are
    // changed in turn.
    map_ = std::make_shared<ValueMap>(*map_);
  }
  return *map_;
}

// Does not insert, unlike a map's own operator. A miss gives the shared null value, on which a
// further lookup is a miss again, so chained lookups need no checks in between.
const Value& Value::operator[](const std::string& key) const {
  if (type_ != Type::Dict) return nullValue();
  auto it = map_->find(key);
  return it == map_->end() ? nullValue() : it->second;
}

const Value& Value::at(size_t i) const {
  if (type_ != Type::Array || i >= arr_->size()) return nullValue();
  return (*arr_)[i];
}

size_t Value::size() const {
  switch (type_) {
    case Type::Array: return arr_->size();
    case Type::Dict: return map_->size();
    // Bytes, not characters: text with multi-byte UTF-8 counts higher than it looks.
    case Type::String: return s_->size();
    case Type::Data: return data_->size();
    default: return 0;
  }
}

// ---- asset names -------------------------------------------------------------------------

namespace {
AssetResolver& resolver() {
  static AssetResolver r;
  return r;
}
AssetResolver& localizedResolver() {
  static AssetResolver r;
  return r;
}
}  // namespace

void setAssetResolver(AssetResolver r) { resolver() = std::move(r); }
void setLocalizedAssetResolver(AssetResolver r) { localizedResolver() = std::move(r); }

// Tries the localized resolver, then the general one, then falls back to the name itself. An empty
// string from a resolver means it has no match.
std::string resolveLocalizedAsset(const std::string& name) {
  if (!name.empty() && localizedResolver()) {
    std::string p = localizedResolver()(name);
    if (!p.empty()) return p;
  }
  return resolveAsset(name);
}

// Gives the name back unchanged when no resolver is set or none matches, so a missing asset shows
// only when the file is read.
std::string resolveAsset(const std::string& name) {
  if (name.empty()) return name;
  if (resolver()) {
    std::string p = resolver()(name);
    if (!p.empty()) return p;
  }
  return name;
}

bool readFileBytes(const std::string& path, std::string& out) {
  out.clear();
  if (path.empty()) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file makes the insertion set the fail bit on ss, not on in. Checking in.bad() alone
  // lets an empty file succeed with no bytes.
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

}  // namespace eng
