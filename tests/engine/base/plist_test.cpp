// Property lists: every element type, lenient numbers, malformed input, base64 and inflation.
#include <gtest/gtest.h>

#include <climits>
#include <zlib.h>

#include "engine/value.h"
#include "test_util.h"

using eng::Value;
using eng::ValueMap;

namespace {

// Tests the path from property list text to typed values, plus the base64 and inflate helpers and
// the conversions of Value itself. Most plist cases pass a body through wrap, which adds the XML
// header and the plist element, then parse it and check the values, the error text or the captured
// log lines. Two kinds of trouble are kept apart: an odd number is repaired with a log line and
// parsing goes on, while a broken structure gives an empty dictionary and a reason. The
// file-reading tests go through the global asset resolver, which must be cleared afterwards.
std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">" + body + "</plist>\n";
}

TEST(Plist, ReadsEveryElementType) {
  std::string err;
  ValueMap m = eng::plist::parseDictionary(wrap(R"(
    <dict>
      <key>name</key><string>Tom &amp; &#74;erry</string>
      <key>count</key><integer>-12</integer>
      <key>ratio</key><real>0.9999960064888</real>
      <key>yes</key><true/>
      <key>no</key><false/>
      <key>blob</key><data>
        SGVs
        bG8=
      </data>
      <key>when</key><date>2014-02-01T10:00:00Z</date>
      <key>list</key><array><integer>1</integer><string/><dict/></array>
      <key>empty</key><string></string>
      <key>nested</key><dict><key>inner</key><real>2</real></dict>
    </dict>)"), &err);
  EXPECT_EQ(err, "");
  // Entities are decoded inside the text: &amp; becomes an ampersand and character 74 is J.
  EXPECT_EQ(m["name"].asString(), "Tom & Jerry");
  EXPECT_EQ(m["count"].type(), Value::Type::Integer);
  EXPECT_EQ(m["count"].asInt(), -12);
  EXPECT_DOUBLE_EQ(m["ratio"].asDouble(), 0.9999960064888);
  EXPECT_TRUE(m["yes"].asBool());
  EXPECT_EQ(m["no"].type(), Value::Type::Bool);
  EXPECT_FALSE(m["no"].asBool());
  // The base64 is split over two indented lines: SGVs gives "Hel" and bG8= gives "lo", so
  // whitespace between groups must not end the decoding.
  const auto& blob = m["blob"].asData();
  EXPECT_EQ(std::string(blob.begin(), blob.end()), "Hello");
  EXPECT_EQ(m["when"].type(), Value::Type::Date);
  EXPECT_EQ(m["when"].asString(), "2014-02-01T10:00:00Z");
  ASSERT_EQ(m["list"].size(), 3u);
  EXPECT_EQ(m["list"].at(0).asInt(), 1);
  EXPECT_EQ(m["list"].at(1).type(), Value::Type::String);
  EXPECT_EQ(m["list"].at(2).type(), Value::Type::Dict);
  // Reading past the end gives a null value, not a failure; the missing key below behaves the same
  // way.
  EXPECT_TRUE(m["list"].at(3).isNull());
  EXPECT_EQ(m["empty"].asString(), "");
  EXPECT_DOUBLE_EQ(m["nested"]["inner"].asDouble(), 2.0);
  EXPECT_TRUE(m["nested"]["absent"].isNull());
}

TEST(Plist, NumbersAreLenientTheWayParticleFilesNeedThem) {
  struct Case {
    const char* xml;
    double value;
    bool warns;
  };
  // The element name does not fix how the number may be written: an integer element accepts 1.0
  // and exponents. Text with no usable number becomes 0 with a warning. The clamped case compares
  // as a double, where 9223372036854775807 rounds to 2^63.
  const Case cases[] = {
      {"<real>771</real>", 771, false},
      {"<real>-1</real>", -1, false},
      {"<real> 1.5E+2 </real>", 150, false},
      {"<integer>3</integer>", 3, false},
      {"<integer>1.0</integer>", 1, false},        // an integer written like a real
      {"<integer></integer>", 0, true},            // empty: 0 with a warning
      {"<integer/>", 0, true},
      {"<real></real>", 0, true},
      {"<real>abc</real>", 0, true},
      {"<integer>nan</integer>", 0, true},
      {"<integer>1e300</integer>", 9223372036854775807.0, true},   // clamped, not overflowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    twtest::LogCapture logs;
    std::string err;
    ValueMap m = eng::plist::parseDictionary(wrap(std::string("<dict><key>k</key>") + c.xml + "</dict>"), &err);
    // A bad number is only a warning: the error text stays empty and the key is still present, so
    // callers can't detect it from the result.
    EXPECT_EQ(err, "");
    ASSERT_EQ(m.count("k"), 1u);
    EXPECT_DOUBLE_EQ(m["k"].asDouble(), c.value);
    EXPECT_EQ(!logs.lines.empty(), c.warns);
  }
}

TEST(Plist, IntegersBeyondSixtyFourBitsClampWithAWarning) {
  struct Case {
    std::string xml;
    long long value;
    bool warns;
  };
  // The exact limits pass silently and one step beyond them clamps with a warning. The exponent
  // form follows the same rule: -1e19 lies below the minimum of about -9.22e18 and clamps, while
  // 4.5e18 fits and converts exactly.
  const Case cases[] = {
      {"<integer>9223372036854775807</integer>", LLONG_MAX, false},
      {"<integer>-9223372036854775808</integer>", LLONG_MIN, false},
      {"<integer>9223372036854775808</integer>", LLONG_MAX, true},
      {"<integer>-9223372036854775809</integer>", LLONG_MIN, true},
      {"<integer>99999999999999999999999</integer>", LLONG_MAX, true},
      {"<integer>-1e19</integer>", LLONG_MIN, true},
      {"<integer>4.5e18</integer>", 4500000000000000000LL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    twtest::LogCapture logs;
    ValueMap m = eng::plist::parseDictionary(wrap("<dict><key>k</key>" + c.xml + "</dict>"));
    EXPECT_EQ(m["k"].asInt(), c.value);
    EXPECT_EQ(logs.lines.size(), c.warns ? 1u : 0u);
  }
  // The file that read 2^63 as 9200000000000000000 without a word.
  twtest::LogCapture logs;
  ValueMap m = eng::plist::readDictionary(std::string(TW_SOURCE_DIR) + "/tests/engine/faults/plist-int-2p63.plist");
  EXPECT_EQ(m["i"].asInt(), LLONG_MAX);
  ASSERT_EQ(logs.lines.size(), 1u);
  // The warning must quote the number as the file wrote it, since the clamped value no longer
  // shows it.
  EXPECT_NE(logs.lines[0].find("9223372036854775808"), std::string::npos) << logs.lines[0];
}

TEST(Plist, MalformedInputGivesAnEmptyDictionaryAndAReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* reason;   // part of the error text
  };
  // The cases cover both text that is not well-formed XML and well-formed XML that breaks the
  // plist structure. Only a fragment of each reason is matched, so the rest of the wording may
  // change.
  const Case cases[] = {
      {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><integ", "malformed XML"},
      {"wrong nesting", wrap("<dict><key>a</key><array><integer>1</dict></array>"), "malformed XML"},
      {"binary header", std::string("bplist00\xd1\x01\x02", 11), "binary"},
      {"empty document", "   \n", "empty"},
      {"key without value", wrap("<dict><key>a</key></dict>"), "without a value"},
      {"two keys in a row", wrap("<dict><key>a</key><key>b</key><true/></dict>"), "another <key>"},
      {"value without key", wrap("<dict><integer>1</integer></dict>"), "where a <key> belongs"},
      {"unknown element", wrap("<dict><key>a</key><float>1</float></dict>"), "unknown element"},
      {"key in array", wrap("<array><key>a</key></array>"), "<key> inside <array>"},
      {"text in dict", wrap("<dict>stray<key>a</key><true/></dict>"), "text inside"},
      {"element in string", wrap("<dict><key>a</key><string><b/></string></dict>"), "element inside"},
      {"root not a dict", wrap("<array/>"), "not a <dict>"},
      {"empty plist", wrap(""), "no object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string err;
    ValueMap m = eng::plist::parseDictionary(c.text, &err);
    // Nothing read before the error is handed out; the caller gets all entries or none.
    EXPECT_TRUE(m.empty());
    EXPECT_NE(err.find(c.reason), std::string::npos) << err;
  }
}

TEST(Plist, AcceptsFilesWithoutDoctypeOrWrapper) {
  EXPECT_EQ(eng::plist::parseDictionary("<plist><dict><key>a</key><true/></dict></plist>").size(), 1u);
  EXPECT_EQ(eng::plist::parseDictionary("<dict><key>a</key><true/></dict>").size(), 1u);
  // parse accepts an array as the root, while parseDictionary refuses one, as the "root not a
  // dict" case shows.
  Value arr = eng::plist::parse(wrap("<array><integer>1</integer><integer>2</integer></array>"));
  EXPECT_EQ(arr.size(), 2u);
}

TEST(Plist, DoesNotLoadExternalEntities) {
  std::string dir = twtest::makeTempDir();
  twtest::writeFile(dir + "/secret.txt", "SECRET");
  // The entity points at a file that really exists and holds a marker word, so the marker would
  // show up in the value if the parser loaded it.
  std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file://" + dir +
                    "/secret.txt\">]><plist><dict><key>a</key><string>&x;</string></dict></plist>";
  std::string err;
  ValueMap m = eng::plist::parseDictionary(xml, &err);
  // Only the absence of the marker is checked, leaving open whether the parser rejects the
  // document or drops the entity.
  EXPECT_EQ(m["a"].asString().find("SECRET"), std::string::npos);
}

TEST(Plist, ReadDictionaryLogsOnceForAMissingOrBadFileAndUsesTheResolver) {
  std::string dir = twtest::makeTempDir();
  twtest::writeFile(dir + "/good.plist", wrap("<dict><key>maxParticles</key><real>50</real></dict>"));
  twtest::writeFile(dir + "/bad.plist", "<plist><dict><key>a</key>");
  // The resolver is kept globally beyond this statement, so it captures its own copy of the folder
  // path. An empty result means the name was not found.
  eng::setAssetResolver([dir](const std::string& name) {
    std::string p = dir + "/" + name;
    return twtest::exists(p) ? p : std::string();
  });
  {
    twtest::LogCapture logs;
    EXPECT_EQ(eng::plist::readDictionary("good.plist")["maxParticles"].asInt(), 50);
    EXPECT_TRUE(logs.lines.empty());
  }
  for (const char* name : {"missing.plist", "bad.plist"}) {
    SCOPED_TRACE(name);
    twtest::LogCapture logs;
    EXPECT_TRUE(eng::plist::readDictionary(name).empty());
    // Exactly one line, naming the file, whether it was never found or failed to parse; a second
    // line from a lower layer would fail this.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find(name), std::string::npos);
  }
  eng::setAssetResolver(nullptr);
  // Without a resolver a name is a path.
  EXPECT_EQ(eng::plist::readDictionary(dir + "/good.plist").size(), 1u);
}

TEST(Base64, SkipsWhitespaceAndStopsAtPadding) {
  struct Case {
    const char* in;
    const char* out;
  };
  // With padding, leftover bits are dropped: TQ== carries 12 bits, of which the first 8 are 0x4D,
  // the letter M, and the last 4 are discarded.
  const Case cases[] = {
      {"", ""},
      {"TWFu", "Man"},
      {"TWE=", "Ma"},
      {"TQ==", "M"},
      {"  T W\nF\tu\r\n", "Man"},
      {"TWFuTWFu\nTWFu", "ManManMan"},
  };
  for (const Case& c : cases) {
    auto v = eng::base64Decode(c.in);
    EXPECT_EQ(std::string(v.begin(), v.end()), c.out) << c.in;
  }
}

// Compresses in one go. windowBits picks the wrapper: MAX_WBITS writes a zlib header, and adding
// 16 writes a gzip one. The 128 spare bytes leave room for headers when the text is short, as a
// single Z_FINISH call needs the whole output to fit.
std::vector<unsigned char> deflate(const std::string& s, int windowBits) {
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> out(s.size() + 128);
  zs.next_in = (Bytef*)s.data();
  zs.avail_in = uInt(s.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  // This calls zlib's function, not this helper again: the z_stream pointer brings the global
  // namespace into overload lookup, and only zlib's version takes these arguments.
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(Inflate, GzipZlibAndRawData) {
  std::string text(5000, 'p');
  text += "end";
  auto gz = deflate(text, 16 + MAX_WBITS);
  auto zl = deflate(text, MAX_WBITS);
  auto g = eng::inflateMaybe(gz);
  auto z = eng::inflateMaybe(zl);
  EXPECT_EQ(std::string(g.begin(), g.end()), text);
  EXPECT_EQ(std::string(z.begin(), z.end()), text);
  // Neither a gzip start (1f 8b) nor a zlib one, whose first byte has a low half of 8 where 0x89
  // has 9, so the bytes come back unchanged.
  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', 1, 2, 3};
  EXPECT_EQ(eng::inflateMaybe(png), png);
  // A stream cut short is not silently passed on as inflated data.
  std::vector<unsigned char> cut(gz.begin(), gz.begin() + gz.size() / 2);
  // On failure the result is the compressed input itself, with no error value, so a caller has to
  // recognise unusable data on its own.
  EXPECT_EQ(eng::inflateMaybe(cut), cut);
}

TEST(Value, ConversionsAreLenientAndCopiesDoNotShareChanges) {
  EXPECT_EQ(Value("12").asInt(), 12);
  EXPECT_DOUBLE_EQ(Value(" 2.5 ").asDouble(), 2.5);
  EXPECT_EQ(Value("junk").asInt(), 0);
  EXPECT_TRUE(Value("true").asBool());
  EXPECT_FALSE(Value("false").asBool());
  EXPECT_EQ(Value(3.0).asString(), "3");
  EXPECT_EQ(Value(0.1).asString(), "0.1");
  EXPECT_EQ(Value(7).asString(), "7");
  // Converting a double caps at this round number, unlike the plist reader, which clamps an
  // oversized integer element to LLONG_MAX.
  EXPECT_EQ(Value(1e30).asInt(), 9200000000000000000LL);
  EXPECT_TRUE(Value(7).asArray().empty());

  Value a(eng::ValueMap{{"k", Value(1)}});
  Value b = a;
  // dict() gives write access to the copy. If b still shared its storage with a at this point, the
  // change would show in a as 2.
  b.dict()["k"] = Value(2);
  EXPECT_EQ(a["k"].asInt(), 1);
  EXPECT_EQ(b["k"].asInt(), 2);
  Value n;
  // Asking a null value for its array for writing turns it into an empty array first, so a list
  // can be built without setting the type.
  n.array().push_back(Value(true));
  EXPECT_EQ(n.type(), Value::Type::Array);
  EXPECT_EQ(n.size(), 1u);
}

}  // namespace
