// Property lists: XML plists read (with libxml2) into a value tree of dictionaries, arrays,
// strings, numbers, booleans, data and dates. A missing or malformed file gives an empty
// dictionary and one log line.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
 public:
  enum class Type { Null, Bool, Integer, Real, String, Data, Date, Array, Dict };
  Value() = default;
  explicit Value(bool b);
  explicit Value(long long i);
  explicit Value(int i) : Value((long long)i) {}
  explicit Value(double d);
  explicit Value(const std::string& s);
  explicit Value(const char* s) : Value(std::string(s)) {}
  explicit Value(ValueVector v);
  explicit Value(ValueMap m);
  static Value data(std::vector<unsigned char> bytes);
  static Value date(const std::string& iso);

  Type type() const { return type_; }
  bool isNull() const { return type_ == Type::Null; }
  // Lenient conversions: numbers from strings and vice versa, 0 / "" / empty for others.
  bool asBool() const;
  long long asInt() const;
  double asDouble() const;
  float asFloat() const { return float(asDouble()); }
  std::string asString() const;
  const std::vector<unsigned char>& asData() const;
  const ValueVector& asArray() const;       // empty for non-arrays
  const ValueMap& asDict() const;           // empty for non-dicts
  ValueVector& array();                     // converts to an array if needed
  ValueMap& dict();
  // Dictionary lookup: a Null value when absent or not a dictionary.
  const Value& operator[](const std::string& key) const;
  const Value& at(size_t i) const;          // Null when out of range
  size_t size() const;

 private:
  Type type_ = Type::Null;
  bool b_ = false;
  long long i_ = 0;
  double d_ = 0;
  std::shared_ptr<std::string> s_;
  std::shared_ptr<std::vector<unsigned char>> data_;
  std::shared_ptr<ValueVector> arr_;
  std::shared_ptr<ValueMap> map_;
};

// Asset names to file paths for readers in this layer (plists, sounds). The layer above installs
// one that searches FileUtils' paths (the application does at start); without one a name is used
// as a path. The resolver returns "" when the name is not found.
using AssetResolver = std::function<std::string(const std::string& name)>;
void setAssetResolver(AssetResolver resolver);
std::string resolveAsset(const std::string& name);   // the resolved path, or name itself
// The file to play for a sound the player hears: the version in the player's language where the
// layer above has one (FileUtils' language folder), else what resolveAsset gives. Lengths the game
// times by stay those of resolveAsset's file, so timings do not change with the language.
void setLocalizedAssetResolver(AssetResolver resolver);
std::string resolveLocalizedAsset(const std::string& name);
bool readFileBytes(const std::string& path, std::string& out);   // false if it can't be read

namespace plist {
// Asset name (searched through the asset resolver) or path. Root must be a dict for this call.
ValueMap readDictionary(const std::string& file);
// From memory; on error returns an empty dictionary and sets *error (when given) to the reason.
ValueMap parseDictionary(const std::string& xml, std::string* error = nullptr);
Value parse(const std::string& xml, std::string* error = nullptr);  // any root object
}  // namespace plist

// base64 (whitespace skipped) and gzip / zlib inflation, shared by plists and particles.
std::vector<unsigned char> base64Decode(const std::string& text);
std::vector<unsigned char> inflateMaybe(const std::vector<unsigned char>& bytes);  // gzip, zlib or raw

}  // namespace eng
