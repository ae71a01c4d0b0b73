// TrueType labels: font lookup (game font names, then system fonts by script), HarfBuzz shaping
// through SDL2_ttf, and rasterising into a texture on the CPU.
#include "engine/label.h"
#include "engine/text_lines.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/log.h"
#include "engine/texture.h"

namespace eng {

namespace {

// Draws a string into the texture a Label shows, redoing the whole job when a property really
// changes. Label::rebuild is the centre: it finds the text's script, picks a font that suits it,
// breaks the lines, renders them as white surfaces, colours their alpha into an RGBA buffer with
// an optional rim beneath, and places that buffer in the label's box. Fonts come from one cache
// and are shared between labels, so script, direction and alignment are set again on each rebuild
// and the outline is put back to 0 after rendering.
enum class Script { Latin, Cyrillic, Arabic, Devanagari, Han, Kana, Hangul };

struct ScriptInfo {
  const char* tag;       // ISO 15924, as HarfBuzz wants it
  bool rtl;
};

ScriptInfo scriptInfo(Script s) {
  switch (s) {
    case Script::Arabic: return {"Arab", true};
    case Script::Devanagari: return {"Deva", false};
    case Script::Han: return {"Hani", false};
    case Script::Kana: return {"Kana", false};
    case Script::Hangul: return {"Hang", false};
    case Script::Cyrillic: return {"Cyrl", false};
    default: return {"Latn", false};
  }
}

// Malformed input is dropped, not reported: a bad lead or continuation byte costs one byte and
// decoding resumes at the next, while a sequence cut off by the end of the string stops it. The
// bytes C3 A9 give 3 << 6 | 0x29 = 0xE9.
std::vector<uint32_t> decodeUTF8(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    uint32_t cp;
    int n;
    if (c < 0x80) { cp = c; n = 1; }
    else if ((c >> 5) == 6) { cp = c & 0x1F; n = 2; }
    else if ((c >> 4) == 14) { cp = c & 0x0F; n = 3; }
    else if ((c >> 3) == 30) { cp = c & 0x07; n = 4; }
    else { ++i; continue; }
    if (i + size_t(n) > s.size()) break;
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      unsigned char cc = (unsigned char)s[i + size_t(k)];
      if ((cc >> 6) != 2) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    i += ok ? size_t(n) : 1;
    if (ok) out.push_back(cp);
  }
  return out;
}

// The script the text needs most specially (any Arabic letter makes it Arabic, and so on).
Script detectScript(const std::vector<uint32_t>& cps) {
  // Arabic and Devanagari return at the first such letter; the others are noted here and ranked
  // after the loop, since they can be mixed.
  bool kana = false, han = false, hangul = false, cyr = false;
  for (uint32_t c : cps) {
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
      return Script::Arabic;
    if (c >= 0x0900 && c <= 0x097F) return Script::Devanagari;
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF)) hangul = true;
    else if (c >= 0x3040 && c <= 0x30FF) kana = true;
    else if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x3000 && c <= 0x303F) ||
             (c >= 0xFF00 && c <= 0xFFEF))
      han = true;
    else if (c >= 0x0400 && c <= 0x04FF) cyr = true;
  }
  if (hangul) return Script::Hangul;
  // Kana goes before Han because Japanese text mixes both, and one kana tells it from Chinese.
  if (kana) return Script::Kana;
  if (han) return Script::Han;
  if (cyr) return Script::Cyrillic;
  return Script::Latin;
}

bool fileExists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string lower(std::string s) {
  // std::tolower is undefined for most negative values, which a plain char above 0x7F can be,
  // hence the cast.
  for (char& c : s) c = char(std::tolower((unsigned char)c));
  return s;
}

struct FontFile {
  std::string path;
  // Which face to open in a collection file such as a .ttc; 0 for a file with a single face.
  long index = 0;
};

const char* kNoto = "/usr/share/fonts/truetype/noto/";
const char* kCJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// System fonts from Debian's Noto and DejaVu packages, by script and by the look asked for.
FontFile systemFont(Script s, const std::string& name) {
  // The first file present wins, so each list runs from the preferred look to the fallback; an
  // empty result means none was found.
  auto first = [](std::initializer_list<std::string> files) -> std::string {
    for (const auto& f : files) if (fileExists(f)) return f;
    return "";
  };
  std::string noto = kNoto;
  std::string p;
  switch (s) {
    case Script::Arabic:
      p = first({noto + "NotoSansArabic-Regular.ttf", noto + "NotoNaskhArabic-Regular.ttf"});
      break;
    case Script::Devanagari:
      p = first({noto + "NotoSansDevanagari-Regular.ttf", noto + "NotoSerifDevanagari-Regular.ttf"});
      break;
    // The three CJK scripts share one collection and differ in the face index. Without that file p
    // stays empty and the general fallback below applies.
    case Script::Kana: if (fileExists(kCJK)) return {kCJK, 0}; break;
    case Script::Hangul: if (fileExists(kCJK)) return {kCJK, 1}; break;
    case Script::Han: if (fileExists(kCJK)) return {kCJK, 2}; break;
    default: {
      std::string n = lower(name);
      if (n.find("cambria") != std::string::npos)
        p = first({noto + "NotoSerif-BoldItalic.ttf", noto + "NotoSerif-Italic.ttf", noto + "NotoSerif-Regular.ttf"});
      else if (n.find("cooper") != std::string::npos || n.find("blackoak") != std::string::npos)
        p = first({noto + "NotoSerif-Bold.ttf", noto + "NotoSerif-Regular.ttf"});
      break;
    }
  }
  if (p.empty()) p = first({noto + "NotoSans-Regular.ttf", kDejaVu});
  return {p, 0};
}

// The game's font names as asset files: the name itself, then with .ttf / .otf.
std::string assetFont(const std::string& name) {
  std::string n = name.empty() ? std::string("Arial") : name;
  std::vector<std::string> tries{n};
  std::string l = lower(n);
  // The length test matters: for a three-letter name l.size() - 4 wraps to npos, which is also
  // what a failed rfind returns, so "abc" would pass as having an extension.
  bool hasExt = l.size() > 4 && (l.rfind(".ttf") == l.size() - 4 || l.rfind(".otf") == l.size() - 4 ||
                                 l.rfind(".ttc") == l.size() - 4);
  if (!hasExt) { tries.push_back(n + ".ttf"); tries.push_back(n + ".otf"); }
  for (const auto& t : tries) {
    std::string p = FileUtils::get().fullPathForFilename(t);
    if (!p.empty()) return p;
  }
  return "";
}

bool ttfReady() {
  // The static initialiser runs once, so a failed start is logged once and remembered.
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    log("Label: TTF_Init failed: %s", TTF_GetError());
    return false;
  }();
  return ok;
}

// Open fonts by (file, face, size); they stay open for the whole run.
struct FontCache {
  std::map<std::tuple<std::string, long, int>, TTF_Font*> fonts;
  ~FontCache() {
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [k, f] : fonts) if (f) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
  }
};

// The cache owns the font, so callers must not close it. Settings made on it stay for the next
// label using the same file, face and size.
TTF_Font* openFont(const FontFile& f, int size) {
  static FontCache cache;
  auto& fonts = cache.fonts;
  auto key = std::make_tuple(f.path, f.index, size);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  TTF_Font* font = f.path.empty() ? nullptr : TTF_OpenFontIndex(f.path.c_str(), size, f.index);
  if (!font && !f.path.empty()) log("Label: can't open font '%s': %s", f.path.c_str(), TTF_GetError());
  // A null is stored too, so a file that can't be opened is tried and logged once per face and
  // size.
  fonts[key] = font;
  return font;
}

bool coversText(TTF_Font* font, const std::vector<uint32_t>& cps) {
  for (uint32_t c : cps) {
    // Control characters, spaces and the zero-width joiners need no visible glyph; counting them
    // would reject a font over a newline.
    if (c <= 0x20 || c == 0x200C || c == 0x200D || c == 0x00A0) continue;
    if (!TTF_GlyphIsProvided32(font, c)) return false;
  }
  return true;
}

// A font for this text: the game's font when it has every glyph, otherwise a system font of the
// text's script. Sets the shaping script and direction.
TTF_Font* fontFor(const std::string& name, int size, const std::string& text) {
  if (!ttfReady()) return nullptr;
  std::vector<uint32_t> cps = decodeUTF8(text);
  Script script = detectScript(cps);
  TTF_Font* font = nullptr;
  std::string asset = assetFont(name);
  if (!asset.empty()) {
    font = openFont({asset, 0}, size);
    if (font && !coversText(font, cps)) font = nullptr;
  }
  if (!font) font = openFont(systemFont(script, name), size);
  if (!font) font = openFont({kDejaVu, 0}, size);
  if (!font) return nullptr;
  ScriptInfo si = scriptInfo(script);
  TTF_SetFontScriptName(font, si.tag);
  TTF_SetFontDirection(font, si.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  return font;
}

int pixelSize(float fontSize) {
  // Rounded to whole pixels and held to 1..1000: 12.5 gives 13, and zero or a negative size gives
  // 1.
  int s = int(std::lround(fontSize));
  return s < 1 ? 1 : s > 1000 ? 1000 : s;
}

}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment h, TextVAlignment v) {
  auto* l = new Label();
  l->init();
  // The fields are set directly instead of through the setters, so the text is rendered once, not
  // once per property.
  l->text_ = text;
  l->fontName_ = fontName;
  l->fontSize_ = fontSize;
  l->dimensions_ = dimensions;
  l->hAlign_ = h;
  l->vAlign_ = v;
  l->rebuild();
  l->autorelease();
  return l;
}

Label::~Label() = default;

namespace {
// Sets the field; true when that changed it.
template <class T>
bool change(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

void Label::setString(const std::string& text) { if (change(text_, text)) rebuild(); }
void Label::setFontSize(float size) { if (change(fontSize_, size)) rebuild(); }
void Label::setFontName(const std::string& name) { if (change(fontName_, name)) rebuild(); }
void Label::setDimensions(const Size& box) { if (change(dimensions_, box)) rebuild(); }
void Label::setHorizontalAlignment(TextHAlignment a) { if (change(hAlign_, a)) rebuild(); }
void Label::setVerticalAlignment(TextVAlignment a) { if (change(vAlign_, a)) rebuild(); }
void Label::setFontFillColor(const Color3B& c) { if (change(fill_, c)) rebuild(); }
void Label::enableOutline(const Color3B& c, int width) {
  width = std::max(0, width);
  // Both calls run before the test; joined by || directly, a changed colour would skip storing the
  // new width.
  const bool a = change(outline_, c), b = change(outlineWidth_, width);
  if (a || b) rebuild();
}

float Label::getRenderedWidth() const { return renderedWidth_; }

namespace {
// The text in white on transparent, as RGBA bytes (only the alpha is used), lines broken at its
// newlines; `outline` > 0 draws the font's outline of that width instead.
SDL_Surface* renderAlpha(TTF_Font* font, const std::string& text, int outline) {
  TTF_SetFontOutline(font, outline);
  // A wrap width of 0 makes SDL_ttf break at newlines and nowhere else.
  SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  // Back to 0 even when rendering failed: the font is shared, and a leftover outline would widen
  // later measurements.
  TTF_SetFontOutline(font, 0);
  if (!raw) return nullptr;
  SDL_Surface* surf = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);   // bytes R, G, B, A
  SDL_FreeSurface(raw);
  return surf;
}

// The surface's alpha in colour `c` into `ink` (width `w`) at (x0, y0): copied, or laid over.
template <bool Over>
void putAlpha(SDL_Surface* s, std::vector<uint8_t>& ink, int w, int x0, int y0, const Color3B& c) {
  // The buffer's height isn't passed but follows from its size; max keeps a zero width from
  // dividing by zero.
  const int h = int(ink.size() / 4) / std::max(w, 1);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const int dy = y + y0;
    if (dy < 0 || dy >= h) continue;
    // Rows are stepped by pitch, which may exceed w * 4 because of padding.
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const int dx = x + x0;
      if (dx < 0 || dx >= w) continue;
      uint8_t* d = &ink[(size_t(dy) * size_t(w) + size_t(dx)) * 4];
      const float a = float(row[size_t(x) * 4 + 3]) / 255.0f;
      if (!Over) {
        d[0] = c.r; d[1] = c.g; d[2] = c.b; d[3] = row[size_t(x) * 4 + 3];
        continue;
      }
      const float b = float(d[3]) / 255.0f;
      // Source-over for colours not multiplied by alpha, hence the division by out. White at alpha
      // 128 over opaque black gives a = 0.502, out = 1 and a grey of 128. Where both are clear the
      // pixel is skipped, as out would be a zero divisor.
      const float out = a + b * (1 - a);
      if (out <= 0) continue;
      const uint8_t mine[3] = {c.r, c.g, c.b};
      for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround((mine[k] * a + d[k] * b * (1 - a)) / out));
      d[3] = uint8_t(std::lround(out * 255));
    }
  }
  SDL_UnlockSurface(s);
}
void copyAlpha(SDL_Surface* s, std::vector<uint8_t>& ink, int w, int x0, int y0, const Color3B& c) {
  putAlpha<false>(s, ink, w, x0, y0, c);
}
void overAlpha(SDL_Surface* s, std::vector<uint8_t>& ink, int w, int x0, int y0, const Color3B& c) {
  putAlpha<true>(s, ink, w, x0, y0, c);
}
}  // namespace

void Label::rebuild() {
  renderedWidth_ = 0;
  lines_.clear();
  textSize_ = Size();
  const int size = pixelSize(fontSize_);
  if (fontSize_ <= 0) log("Label: font size %g for \"%s\"", double(fontSize_), text_.c_str());
  TTF_Font* font = text_.empty() ? nullptr : fontFor(fontName_, size, text_);
  if (!text_.empty() && !font) log("Label: no font for \"%s\" (%s)", text_.c_str(), fontName_.c_str());

  SDL_Surface* surf = nullptr;
  std::vector<uint8_t> ink;   // the drawn text, RGBA, inkW x inkH
  int inkW = 0, inkH = 0;
  if (font) {
    std::string oneLine = text_;
    // The reported width is that of the whole text on one line, whatever wrapping follows, without
    // the outline.
    for (char& c : oneLine) if (c == '\n') c = ' ';
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, oneLine.c_str(), &w, &h) == 0) renderedWidth_ = float(w);
    int align = hAlign_ == TextHAlignment::Left ? TTF_WRAPPED_ALIGN_LEFT
              : hAlign_ == TextHAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT : TTF_WRAPPED_ALIGN_CENTER;
    TTF_SetFontWrappedAlign(font, align);
    // A label with a width breaks its lines itself, where the text's script allows; the font
    // then only breaks at the newlines.
    std::string shown = text_;
    if (dimensions_.width > 0) {
      const std::vector<std::string> lines = BreakTextLines(text_, dimensions_.width, [font](const std::string& piece) {
        int pw = 0, ph = 0;
        return TTF_SizeUTF8(font, piece.c_str(), &pw, &ph) == 0 ? float(pw) : 0.0f;
      });
      shown.clear();
      for (size_t i = 0; i < lines.size(); ++i) shown += (i ? "\n" : "") + lines[i];
      if (shown.empty()) shown.push_back(' ');   // one blank line: the font needs something to draw
      lines_ = lines;
    } else {
      // "a\nb" gives two lines, and a newline at the end gives a last empty one.
      for (size_t from = 0;;) {
        const size_t nl = shown.find('\n', from);
        lines_.push_back(shown.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
      }
    }
    surf = renderAlpha(font, shown, 0);
    if (surf && outlineWidth_ > 0) {
      // The rim is the same text drawn with the font's outline, the letters then laid over it.
      SDL_Surface* rim = renderAlpha(font, shown, outlineWidth_);
      if (rim) {
        inkW = rim->w;
        inkH = rim->h;
        ink.assign(size_t(inkW) * size_t(inkH) * 4, 0);
        copyAlpha(rim, ink, inkW, 0, 0, outline_);
        // The outlined surface has the rim's width extra on each side, so the letters are shifted
        // by it to sit in the middle.
        overAlpha(surf, ink, inkW, outlineWidth_, outlineWidth_, fill_);
        SDL_FreeSurface(rim);
      }
    }
    // ink is still empty here when there is no outline or the rim failed to render; the letters
    // are then drawn alone.
    if (surf && ink.empty()) {
      inkW = surf->w;
      inkH = surf->h;
      ink.assign(size_t(inkW) * size_t(inkH) * 4, 0);
      copyAlpha(surf, ink, inkW, 0, 0, fill_);
    }
    if (!surf) log("Label: can't render \"%s\": %s", text_.c_str(), TTF_GetError());
    if (surf) SDL_FreeSurface(surf);
  }

  const int sw = inkW, sh = inkH;
  textSize_ = Size(float(sw), float(sh));
  // The box grows by the rim on both sides: a width of 100 with an outline of 2 gives 104 pixels.
  // Without a width the texture is as wide as the text.
  int bw = dimensions_.width > 0 ? int(std::ceil(dimensions_.width)) + 2 * outlineWidth_ : sw;
  int bh = dimensions_.height > 0 ? int(std::ceil(dimensions_.height)) + 2 * outlineWidth_ : sh;
  // With nothing to draw the label still keeps its box as content size, so layout that depends on
  // it holds.
  if (ink.empty() || bw <= 0 || bh <= 0) {
    setTexture(static_cast<Texture2D*>(nullptr));
    setContentSize(Size(float(std::max(bw, 0)), float(std::max(bh, 0))));
    return;
  }
  // Text larger than the box gives a negative offset and is cut by the copy below: 120 pixels
  // centred in 100 start at -10 and lose 10 on each side.
  int ox = hAlign_ == TextHAlignment::Left ? 0 : hAlign_ == TextHAlignment::Right ? bw - sw : (bw - sw) / 2;
  int oy = vAlign_ == TextVAlignment::Top ? 0 : vAlign_ == TextVAlignment::Bottom ? bh - sh : (bh - sh) / 2;
  Image* img = Image::create(bw, bh);
  if (!img) return;
  auto& px = img->pixels();
  for (int y = 0; y < sh; ++y) {
    int dy = y + oy;
    if (dy < 0 || dy >= bh) continue;
    for (int x = 0; x < sw; ++x) {
      int dx = x + ox;
      if (dx < 0 || dx >= bw) continue;
      const uint8_t* from = &ink[(size_t(y) * size_t(sw) + size_t(x)) * 4];
      std::copy(from, from + 4, &px[(size_t(dy) * size_t(bw) + size_t(dx)) * 4]);
    }
  }
  setTexture(Texture2D::createWithImage(img, ""));
}

}  // namespace eng
