// Bad pictures and fonts through the real decoders (libpng, FreeType) and the GL renderer: each
// shows nothing, is reported once as asset.bad or asset.missing, and the frame goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "platform/io/FreeTypeFontLoader.h"
#include "platform/io/PngDecoder.h"
#include "tests/support/render_gl_support.h"
#include "tests/support/engine_support.h"

namespace {

std::vector<uint8_t> fixture(const std::string& name) {
    std::ifstream in(std::string(FERNDRIFT_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct BadCase {
    const char* name;
    const char* file;   // the asset name the scene asks for
    const char* bytes;  // fixture with its content, or "" for a missing file
    const char* event;  // what the trace reports, once
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadPictures : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadPictures, ShowNothingAndAreReportedOnce) {
    const BadCase& c = GetParam();
    testsupport::EngineHarness h;
    platform::PngDecoder png;
    platform::FreeTypeFontLoader fonts;
    h.director().assets().setImageDecoder(&png);
    h.director().assets().setFontLoader(&fonts);
    h.files.add("picture_red.png", fixture("picture_red.png"));
    if (*c.bytes != '\0') h.files.add(c.file, fixture(c.bytes));
    auto scene = engine::Scene::create("Fixture");
    auto good = engine::Sprite::create("picture_red.png");
    good->setAnchorPoint({0, 0});
    scene->addChild(good);
    // The bad one twice, over the good one: two sprites of one file, one report.
    for (int i = 0; i < 2; ++i) {
        if (std::string(c.file).find(".png") != std::string::npos) {
            auto bad = engine::Sprite::create(c.file);
            bad->setAnchorPoint({0, 0});
            scene->addChild(bad);
        } else {
            auto label = engine::Label::create("Mowgli", c.file, 55);
            label->setPosition(20, 16);
            scene->addChild(label);
        }
    }
    h.director().runWithScene(scene);
    auto gl = rendertest::makeGl(128, 96, 128, 96);
    REQUIRE_GL(gl);
    h.director().setRenderer(gl.renderer.get());
    for (int i = 0; i < 3; ++i) {
        h.step();
        h.director().drawFrame();
    }
    h.director().setRenderer(nullptr);
    engine::Image frame;
    ASSERT_TRUE(gl.renderer->readPixels(frame));
    // The good picture (64 x 32 at the bottom left) is drawn, untouched by the bad ones.
    EXPECT_TRUE(rendertest::near(rendertest::pixel(frame, 10, 90), {255, 0, 0})) << c.name;
    EXPECT_TRUE(rendertest::near(rendertest::pixel(frame, 70, 90), {0, 0, 0})) << c.name;
    const auto reports = h.events(c.event);
    ASSERT_EQ(reports.size(), 1u) << c.name;
    EXPECT_NE(reports[0].find(std::string("\"") + c.file + "\""), std::string::npos) << reports[0];
    const std::string other = std::string(c.event) == "asset.bad" ? "asset.missing" : "asset.bad";
    EXPECT_TRUE(h.events(other).empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Render, BadPictures,
    ::testing::Values(BadCase{"truncated_png", "MHB_Cut.png", "picture_truncated.png", "asset.bad"},
                      BadCase{"not_a_png", "MHB_Gif.png", "picture_not_png.png", "asset.bad"},
                      BadCase{"missing_png", "MHB_Gone.png", "", "asset.missing"},
                      BadCase{"bad_font", "ANTQUAB.TTF", "font_bad.ttf", "asset.bad"},
                      BadCase{"missing_font", "ERASBD.TTF", "", "asset.missing"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
