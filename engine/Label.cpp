#include "engine/Label.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Utf8.h"

namespace engine {

namespace {
bool isLineBreak(char32_t cp) {
    return cp == U'\n';
}
bool isSpace(char32_t cp) {
    return cp == U' ' || cp == U'\t' || cp == U'\r' || cp == 0x00A0;
}
}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& fontFile,
                                     float fontSize, Size dimensions, TextHAlign h, TextVAlign v) {
    auto label = std::make_shared<Label>();
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->font_ = Director::get()->assets().font(fontFile, fontSize);
    label->dimensions_ = dimensions;
    label->hAlign_ = h;
    label->vAlign_ = v;
    label->setString(text);
    return label;
}

void Label::setString(const std::string& utf8) {
    text_ = utf8;
    codepoints_ = decodeUtf8(utf8);
    const size_t n = codepoints_.size();
    // Letters past the new end go, with their actions; the others stay with theirs.
    for (size_t i = n; i < letters_.size(); ++i) {
        if (letters_[i]) letters_[i]->removeFromParent();
    }
    if (letters_.size() > n) letters_.resize(n);
    layout();
}

Sprite* Label::getLetter(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= letters_.size()) return nullptr;
    return present_[index] ? letters_[index].get() : nullptr;
}

void Label::setDimensions(float width, float height) {
    if (dimensions_ == Size{width, height}) return;
    dimensions_ = {width, height};
    layout();
}

void Label::setAlignment(TextHAlign h, TextVAlign v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    layout();
}

void Label::setHorizontalAlignment(TextHAlign h) {
    setAlignment(h, vAlign_);
}

void Label::setLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    layout();
}

void Label::setTextColor(Color4B c) {
    textColor_ = c;
    for (auto& l : letters_) {
        if (!l) continue;
        l->setColor({c.r, c.g, c.b});
        l->setOpacity(c.a);
    }
}

float Label::getLinePitch() const {
    return (font_ ? font_->face()->lineHeight() : 0.0f) + lineSpacing_;
}

void Label::draw(RenderQueue&, const Affine&, float) {
    // The letters are children and draw themselves.
}

// Lays the text out: greedy word wrap to the box width with the font's advances and kerning,
// one line per line break; a word wider than the box is split between characters. Every letter
// of a line gets the same y (the middle of the line), so letters of different lines differ by
// whole line pitches.
void Label::layout() {
    const size_t n = codepoints_.size();
    letters_.resize(n);
    present_.assign(n, false);
    if (!font_) {
        lineCount_ = 0;
        setContentSize(dimensions_);
        return;
    }
    FontFace* face = font_->face();
    const float maxWidth = dimensions_.width;
    // Advance of character k, with the kerning to the one before it unless it starts a line.
    auto advance = [&](size_t k, bool lineStart) {
        const char32_t cp = codepoints_[k];
        float a = font_->glyph(cp).advance;
        if (!lineStart && k > 0 && !isLineBreak(codepoints_[k - 1]))
            a += face->kerning(codepoints_[k - 1], cp);
        return a;
    };

    std::vector<int> line(n, 0);
    std::vector<float> penX(n, 0);
    int current = 0;
    float pen = 0;
    size_t i = 0;
    while (i < n) {
        const char32_t cp = codepoints_[i];
        if (isLineBreak(cp) || isSpace(cp)) {
            line[i] = current;
            penX[i] = pen;
            if (isLineBreak(cp)) {
                ++current;
                pen = 0;
            } else {
                pen += advance(i, pen == 0);
            }
            ++i;
            continue;
        }
        size_t end = i;
        float wordWidth = 0;
        while (end < n && !isSpace(codepoints_[end]) && !isLineBreak(codepoints_[end])) {
            wordWidth += advance(end, end == i);
            ++end;
        }
        if (maxWidth > 0 && pen > 0 && pen + wordWidth > maxWidth) {
            ++current;
            pen = 0;
        }
        const bool split = maxWidth > 0 && wordWidth > maxWidth;
        for (size_t k = i; k < end; ++k) {
            float a = advance(k, pen == 0);
            if (split && pen > 0 && pen + a > maxWidth) {
                ++current;
                pen = 0;
                a = advance(k, true);
            }
            line[k] = current;
            penX[k] = pen;
            pen += a;
        }
        i = end;
    }
    lineCount_ = n == 0 ? 0 : current + 1;

    // Width of each line: up to the end of its last printing character.
    std::vector<float> lineWidth(static_cast<size_t>(std::max(lineCount_, 1)), 0.0f);
    for (size_t k = 0; k < n; ++k) {
        if (isSpace(codepoints_[k]) || isLineBreak(codepoints_[k])) continue;
        lineWidth[line[k]] =
            std::max(lineWidth[line[k]], penX[k] + font_->glyph(codepoints_[k]).advance);
    }
    const float lineHeight = face->lineHeight();
    const float pitch = lineHeight + lineSpacing_;
    const float textHeight = lineCount_ > 0 ? lineHeight + (lineCount_ - 1) * pitch : 0;
    const float boxW =
        maxWidth > 0 ? maxWidth : *std::max_element(lineWidth.begin(), lineWidth.end());
    const float boxH = dimensions_.height > 0 ? dimensions_.height : textHeight;
    setContentSize({boxW, boxH});

    float top = boxH;
    if (vAlign_ == TextVAlign::Center) top = (boxH + textHeight) / 2;
    if (vAlign_ == TextVAlign::Bottom) top = textHeight;
    const float ascender = face->ascender();
    const float descender = face->descender();
    const float cellHeight = ascender + descender;

    for (size_t k = 0; k < n; ++k) {
        const char32_t cp = codepoints_[k];
        const Font::Glyph& g = font_->glyph(cp);
        auto& letter = letters_[k];
        if (!g.present) {
            // Kept as a hidden ghost so its running actions go on; not reachable by index.
            if (letter) letter->setTexture(std::shared_ptr<Texture>());
            continue;
        }
        if (!letter) {
            letter = std::make_shared<Sprite>();
            letter->setColor({textColor_.r, textColor_.g, textColor_.b});
            letter->setOpacity(textColor_.a);
            addChild(letter);
        }
        present_[k] = true;
        // The letters are the label's drawing: they are drawn in its place in the global order.
        letter->setGlobalZOrder(getGlobalZOrder());
        float offset = 0;
        const float free = boxW - lineWidth[line[k]];
        if (hAlign_ == TextHAlign::Center) offset = free / 2;
        if (hAlign_ == TextHAlign::Right) offset = free;
        const float baseline = top - line[k] * pitch - ascender;
        const float left = offset + penX[k] + g.bearingX;
        letter->setTexture(font_->atlas());
        letter->setTextureRect(g.u0, g.v0, static_cast<float>(g.width),
                               static_cast<float>(g.height));
        letter->setContentSize({static_cast<float>(g.width), cellHeight});
        letter->setQuadOffset({0, descender + g.bearingY - g.height},
                              {static_cast<float>(g.width), static_cast<float>(g.height)});
        letter->setPosition(left + g.width / 2.0f, baseline - descender + cellHeight / 2);
    }
}

}  // namespace engine
