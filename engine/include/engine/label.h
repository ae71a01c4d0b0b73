// TrueType labels: shaped text (HarfBuzz through SDL2_ttf; right-to-left and complex scripts,
// per-script font fallback) rasterised into a texture, with box size, alignment and colour.
#pragma once

#include <string>
#include <vector>

#include "engine/sprite.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Sprite {
 public:
  // fontName may be a file ("cambriaz.ttf") or a family name ("Cooper Std"); both map to the
  // game's fonts. An empty or unknown name uses the default font.
  static Label* create(const std::string& text, const std::string& fontName, float fontSize);
  static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                       const Size& dimensions, TextHAlignment h, TextVAlignment v = TextVAlignment::Top);
  ~Label() override;

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setFontName(const std::string& name);
  const std::string& getFontName() const { return fontName_; }
  void setDimensions(const Size& box);           // 0 x 0: one line as wide as the text
  const Size& getDimensions() const { return dimensions_; }
  void setHorizontalAlignment(TextHAlignment a);
  void setVerticalAlignment(TextVAlignment a);
  void setFontFillColor(const Color3B& c);       // text colour (tint stays separate)
  const Color3B& getFontFillColor() const { return fill_; }
  // A rim of `width` points in this colour around every letter (0: none), so light text reads
  // on a light picture; the label grows by the rim on each side.
  void enableOutline(const Color3B& c, int width);
  int getOutlineWidth() const { return outlineWidth_; }
  // Width of the shaped text on one line, in points (before node scale).
  float getRenderedWidth() const;
  // The lines as drawn, and the size of the drawn text before it is put into the box: text
  // taller than the box has lines cut off.
  const std::vector<std::string>& getLines() const { return lines_; }
  const Size& getTextSize() const { return textSize_; }

 private:
  void rebuild();
  std::string text_, fontName_;
  float fontSize_ = 12;
  Size dimensions_;
  TextHAlignment hAlign_ = TextHAlignment::Center;
  TextVAlignment vAlign_ = TextVAlignment::Top;
  Color3B fill_;
  Color3B outline_;
  int outlineWidth_ = 0;
  float renderedWidth_ = 0;
  std::vector<std::string> lines_;
  Size textSize_;
};

}  // namespace eng
