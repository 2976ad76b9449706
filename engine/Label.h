#pragma once
// A text label with one letter sprite per character index. The text is UTF-8; its length and
// letter indices count code points (U+2019 and U+2026 are one character each). Characters with
// no glyph (space, line break) have no letter: getLetter returns null for them.
//
// Setting a new text keeps the letters whose index is below the new length, with their running
// actions, lays them out for the new text and discards the rest with theirs.
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Sprite;
class Font;

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
  public:
    Label();
    // dimensions {0, 0}: no wrapping, the box fits the text.
    static std::shared_ptr<Label> create(const std::string& text, const std::string& fontFile,
                                         float fontSize, Size dimensions = {0, 0},
                                         TextHAlign h = TextHAlign::Left,
                                         TextVAlign v = TextVAlign::Top);
    void setString(const std::string& utf8);
    const std::string& getString() const { return text_; }
    // Number of characters (code points).
    int getStringLength() const { return static_cast<int>(codepoints_.size()); }
    // The letter sprite of character index i, or null when it has no glyph or is out of range.
    Sprite* getLetter(int index) const;

    // Setting the same dimensions again changes nothing; a new width re-wraps the text and keeps
    // each kept letter's colour, visibility and running actions with its index.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlign h, TextVAlign v);
    void setHorizontalAlignment(TextHAlign h);
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return lineSpacing_; }
    // Sets the colour of every letter (and of letters made later).
    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    // Distance between two laid-out lines: the font's line height plus the line spacing.
    float getLinePitch() const;
    // Number of laid-out lines.
    int getLineCount() const { return lineCount_; }

    void draw(RenderQueue& queue, const Affine& world, float opacity) override;

  private:
    void layout();

    std::string text_;
    std::u32string codepoints_;
    std::string fontFile_;
    float fontSize_ = 0;
    std::shared_ptr<Font> font_;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    float lineSpacing_ = 0;
    Color4B textColor_;
    int lineCount_ = 0;
    // One entry per character index; null where the character has no glyph. A kept letter whose
    // new character has no glyph stays (hidden, with its actions) but is not present.
    std::vector<std::shared_ptr<Sprite>> letters_;
    std::vector<bool> present_;
};

}  // namespace engine
