// XML property lists into the value tree (libxml2), plus base64 and zlib / gzip inflation.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "engine/value.h"

namespace eng {
namespace {

// Inflated data larger than this is refused: a small pack file never needs more.
constexpr size_t kMaxInflated = 256u * 1024u * 1024u;

bool isElement(const xmlNode* n) { return n && n->type == XML_ELEMENT_NODE; }

// Returns n itself when it is already an element, so callers pass n->next to move on. Null means
// no element is left.
const xmlNode* nextElement(const xmlNode* n) {
  while (n && n->type != XML_ELEMENT_NODE) n = n->next;
  return n;
}

bool nameIs(const xmlNode* n, const char* name) {
  return isElement(n) && std::strcmp((const char*)n->name, name) == 0;
}

std::string textOf(const xmlNode* n) {
  // libxml2 returns a fresh allocation here, which has to be freed once the text is copied.
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? (const char*)c : "";
  if (c) xmlFree(c);
  return s;
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace((unsigned char)s[b])) ++b;
  while (e > b && std::isspace((unsigned char)s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Anything other than whitespace between elements is a structure error (text in a dict).
bool onlyWhitespaceBetween(const xmlNode* first) {
  for (const xmlNode* n = first; n; n = n->next) {
    // Comments between elements are passed over; CDATA counts as text.
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      if (!trim(textOf(n)).empty()) return false;
    }
  }
  return true;
}

// Turns one element tree into a Value. Two kinds of trouble are kept apart: a structure error goes
// through fail and stops the parse, while a bad number adds a warning and reads as a fallback
// value.
struct Reader {
  std::string error;
  std::vector<std::string> warnings;
  int depth = 0;

  // Keeps the first error, which is the one nearest the cause, and returns false so that callers
  // can fail and return in one statement.
  bool fail(const std::string& why) {
    if (error.empty()) error = why;
    return false;
  }

  // Returns true whatever the text holds, so a bad number cannot reject the document: it becomes 0
  // or is clamped, with a warning.
  bool number(const xmlNode* n, bool integer, Value& out) {
    std::string t = trim(textOf(n));
    if (t.empty()) {
      warnings.push_back(std::string("empty <") + (const char*)n->name + "> read as 0");
      out = integer ? Value(0LL) : Value(0.0);
      return true;
    }
    char* end = nullptr;
    if (integer) {
      errno = 0;
      long long v = std::strtoll(t.c_str(), &end, 10);
      // The whole text must be used up. "12" is done here, while "1.5" stops at the dot, goes on
      // to strtod and is cut to 1.
      if (end != t.c_str() && *end == '\0') {
        if (errno == ERANGE) warnings.push_back("integer " + t + " is out of range, read as " + std::to_string(v));
        out = Value(v);   // strtoll has clamped it to the 64-bit range
        return true;
      }
    }
    // Reals, and integers written like reals ("1.0", "1e3").
    double d = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0') {
      warnings.push_back("bad number \"" + t + "\" read as 0");
      d = 0;
    }
    if (!integer) {
      out = Value(d);
    } else if (d != d) {
      // strtod accepts "nan", the one kind of value that is unequal to itself and that has no
      // integer form.
      warnings.push_back("bad number \"" + t + "\" read as 0");
      out = Value(0LL);
    } else if (d >= 9223372036854775808.0 || d < -9223372036854775808.0) {
      // 2^63 is just out of range while -2^63 still fits, hence >= on one side and < on the other.
      // Casting a double outside these bounds would be undefined. "1e19" arrives here and becomes
      // LLONG_MAX.
      const long long v = d > 0 ? LLONG_MAX : LLONG_MIN;
      warnings.push_back("integer " + t + " is out of range, read as " + std::to_string(v));
      out = Value(v);
    } else {
      out = Value((long long)d);
    }
    return true;
  }

  // object and objectInner call each other once per nesting level, so this counter bounds the
  // recursion: level 512 is read and level 513 fails.
  bool object(const xmlNode* n, Value& out) {
    if (++depth > 512) return fail("nesting too deep");
    bool ok = objectInner(n, out);
    --depth;
    return ok;
  }

  // Containers read their children through object, not by calling this directly, so that each
  // level is counted. On failure out is left untouched.
  bool objectInner(const xmlNode* n, Value& out) {
    const char* name = (const char*)n->name;
    if (!std::strcmp(name, "dict")) {
      if (!onlyWhitespaceBetween(n->children)) return fail("text inside <dict>");
      ValueMap m;
      const xmlNode* c = nextElement(n->children);
      // Each round uses up a <key> and the element after it, so c has to stand on a key every time
      // the loop starts.
      while (c) {
        if (!nameIs(c, "key")) return fail(std::string("<") + (const char*)c->name + "> where a <key> belongs in <dict>");
        if (isElement(c->children) || nextElement(c->children)) return fail("element inside <key>");
        std::string key = textOf(c);
        const xmlNode* v = nextElement(c->next);
        if (!v) return fail("<key>" + key + "</key> without a value");
        if (nameIs(v, "key")) return fail("<key>" + key + "</key> followed by another <key>");
        Value val;
        if (!object(v, val)) return false;
        // A key that occurs twice in one dict keeps its last value.
        m[key] = std::move(val);
        c = nextElement(v->next);
      }
      out = Value(std::move(m));
      return true;
    }
    if (!std::strcmp(name, "array")) {
      if (!onlyWhitespaceBetween(n->children)) return fail("text inside <array>");
      ValueVector a;
      for (const xmlNode* c = nextElement(n->children); c; c = nextElement(c->next)) {
        if (nameIs(c, "key")) return fail("<key> inside <array>");
        Value val;
        if (!object(c, val)) return false;
        a.push_back(std::move(val));
      }
      out = Value(std::move(a));
      return true;
    }
    // Leaf elements hold text only.
    if (nextElement(n->children)) return fail(std::string("element inside <") + name + ">");
    if (!std::strcmp(name, "string")) {
      // Not trimmed, unlike numbers and dates: spaces at the ends belong to the string.
      out = Value(textOf(n));
      return true;
    }
    if (!std::strcmp(name, "integer")) return number(n, true, out);
    if (!std::strcmp(name, "real")) return number(n, false, out);
    if (!std::strcmp(name, "true")) {
      out = Value(true);
      return true;
    }
    if (!std::strcmp(name, "false")) {
      out = Value(false);
      return true;
    }
    if (!std::strcmp(name, "data")) {
      // The decoder skips line breaks and indentation by itself, so the text needs no trimming.
      out = Value::data(base64Decode(textOf(n)));
      return true;
    }
    if (!std::strcmp(name, "date")) {
      out = Value::date(trim(textOf(n)));
      return true;
    }
    return fail(std::string("unknown element <") + name + ">");
  }
};

void silentXmlErrors(void*, const char*, ...) {}

}  // namespace

namespace plist {

// On failure the result is a default Value and the reason goes to error. Success shows as an empty
// error, not in the returned value; parseDictionary relies on this.
Value parse(const std::string& xml, std::string* error) {
  auto failWith = [&](const std::string& why) {
    if (error) *error = why;
    return Value();
  };
  if (error) error->clear();
  if (xml.compare(0, 6, "bplist") == 0) return failWith("binary plist (bplist00) is not supported");
  if (trim(xml).empty()) return failWith("empty document");
  // xmlReadMemory takes the length as an int, so a larger size would not survive the cast below.
  if (xml.size() > size_t(INT32_MAX)) return failWith("document too large");

  // No network, no external DTD or entity loading: a plist is data only.
  xmlSetGenericErrorFunc(nullptr, silentXmlErrors);
  xmlDocPtr doc = xmlReadMemory(xml.data(), int(xml.size()), "plist.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    const xmlError* e = xmlGetLastError();
    std::string why = "malformed XML";
    if (e && e->message) {
      why += ": " + trim(e->message);
      why += " (line " + std::to_string(e->line) + ")";
    }
    xmlResetLastError();
    return failWith(why);
  }
  const xmlNode* root = xmlDocGetRootElement(doc);
  Reader r;
  Value out;
  const xmlNode* obj = nullptr;
  if (nameIs(root, "plist")) {
    obj = nextElement(root->children);
    if (!obj) r.fail("<plist> holds no object");
    else if (nextElement(obj->next)) r.fail("<plist> holds more than one object");
  } else if (root) {
    obj = root;   // a bare <dict> or <array> without the <plist> wrapper
  } else {
    r.fail("no root element");
  }
  if (r.error.empty() && obj) r.object(obj, out);
  // The Values hold their own copies of the text, so the document can go now. root and obj must
  // not be used after this.
  xmlFreeDoc(doc);
  if (!r.error.empty()) return failWith(r.error);
  // Warnings are logged only when the document as a whole was accepted; with an error they are
  // dropped.
  for (const std::string& w : r.warnings) log("plist: %s", w.c_str());
  return out;
}

ValueMap parseDictionary(const std::string& xml, std::string* error) {
  // A local string is used because the caller may pass a null error, and the outcome of parse is
  // needed here either way.
  std::string why;
  Value v = parse(xml, &why);
  if (why.empty() && v.type() != Value::Type::Dict) why = "root object is not a <dict>";
  if (error) *error = why;
  if (!why.empty()) return {};
  return v.asDict();
}

// Each failure is logged and gives an empty map, so the caller cannot tell a missing file from an
// empty <dict>.
ValueMap readDictionary(const std::string& file) {
  if (file.empty()) {
    log("plist: empty file name");
    return {};
  }
  std::string path = resolveAsset(file);
  std::string bytes;
  if (!readFileBytes(path, bytes)) {
    log("plist: cannot read \"%s\"", file.c_str());
    return {};
  }
  std::string why;
  ValueMap m = parseDictionary(bytes, &why);
  if (!why.empty()) log("plist: \"%s\": %s", file.c_str(), why.c_str());
  return m;
}

}  // namespace plist

// Gathers 6 bits per character and emits a byte as soon as 8 are ready: "TWFu" gives 77, 97, 110.
// Bits left over at the end are dropped, so "TWE=" gives two bytes. Both the standard and the URL
// alphabet are accepted.
std::vector<unsigned char> base64Decode(const std::string& text) {
  std::vector<unsigned char> out;
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char ch : text) {
    int v;
    if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
    else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
    else if (ch == '+' || ch == '-') v = 62;
    else if (ch == '/' || ch == '_') v = 63;
    else if (ch == '=') break;   // padding ends the data
    else continue;               // line breaks and other whitespace
    // At most 12 bits are pending at a time, so older bits shifted off the top of acc are no loss.
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back((unsigned char)((acc >> bits) & 0xFF));
    }
  }
  return out;
}

// Input that is not compressed, or that fails to inflate to its end, comes back unchanged, so
// callers need not know which kind they hold. Data that expands beyond kMaxInflated gives an empty
// result instead.
std::vector<unsigned char> inflateMaybe(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 2) return bytes;
  int windowBits;
  if (bytes[0] == 0x1f && bytes[1] == 0x8b) {
    // Adding 16 tells zlib to expect a gzip wrapper instead of its own.
    windowBits = 16 + MAX_WBITS;   // gzip
  } else if ((bytes[0] & 0x0f) == 8 && ((bytes[0] << 8) | bytes[1]) % 31 == 0) {
    // A zlib header has 8 (deflate) in the low half of its first byte, and its two bytes read as
    // one big-endian number divide by 31: 0x78 0x9C is 30876, or 31 * 996.
    windowBits = MAX_WBITS;        // zlib
  } else {
    return bytes;                  // not compressed
  }
  z_stream zs;
  // Zeroed allocator fields make zlib use its default allocator; inflateInit2 reads them, so they
  // must be set before it.
  std::memset(&zs, 0, sizeof zs);
  if (inflateInit2(&zs, windowBits) != Z_OK) return bytes;
  std::vector<unsigned char> out;
  unsigned char buf[16384];
  zs.next_in = const_cast<unsigned char*>(bytes.data());
  zs.avail_in = uInt(bytes.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    // avail_out is the unused part of buf, so the difference is what this round produced.
    out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    if (out.size() > kMaxInflated) {
      rc = Z_MEM_ERROR;
      break;
    }
    // A full buffer may mean that more output is waiting even with no input left. Only a partly
    // filled one shows that the stream was cut short.
    if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
      rc = Z_BUF_ERROR;   // input ended before the stream did
      break;
    }
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) {
    // Raw bytes that merely look like a header stay as they are.
    if (rc == Z_MEM_ERROR) {
      log("inflate: data expands beyond %zu bytes, ignored", kMaxInflated);
      return {};
    }
    return bytes;
  }
  return out;
}

}  // namespace eng
