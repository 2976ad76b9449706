// Bad skeleton and atlas files, bad times and unknown names: never a crash or a hang; the file
// is reported once and gives no skeleton, or the skeleton shows nothing or its setup pose.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/skeleton_support.h"

namespace {

using skeltest::Loader;

enum class Then {
    NotLoaded,        // no skeleton; the data file is reported as bad
    PlaysFinite,      // loads; "Walk" at 0.5 gives a finite pose
    LoopsWithoutEnd,  // loads; zero-length loops advance without hanging
    HugeTime,         // loads; a huge step ends and keeps the pose finite
    DrawsNothing,     // loads; nothing is drawn and the box is empty
    UnknownAnimation  // loads; setting or queueing an unknown name changes nothing
};

struct BadCase {
    const char* name;
    const char* data;
    const char* atlas;
    Then then;
    std::vector<const char*> reports;  // the start of each report expected, once each
};

const BadCase kCases[] = {
    {"truncated JSON",
     "bad/truncated.json",
     "basic.atlas",
     Then::NotLoaded,
     {"bad bad/truncated.json"}},
    {"unknown parent",
     "bad/parent_unknown.json",
     "basic.atlas",
     Then::NotLoaded,
     {"bad bad/parent_unknown.json: bone b has unknown parent"}},
    {"parent after child",
     "bad/parent_later.json",
     "basic.atlas",
     Then::NotLoaded,
     {"bad bad/parent_later.json: bone b has unknown parent"}},
    {"slot on unknown bone",
     "bad/slot_unknown_bone.json",
     "basic.atlas",
     Then::NotLoaded,
     {"bad bad/slot_unknown_bone.json: slot s is on unknown bone"}},
    {"mesh index out of range",
     "bad/mesh_index_out_of_range.json",
     "basic.atlas",
     Then::NotLoaded,
     {"bad bad/mesh_index_out_of_range.json: mesh m has a triangle index"}},
    {"weighted vertex on missing bone",
     "bad/weighted_missing_bone.json",
     "basic.atlas",
     Then::NotLoaded,
     {"bad bad/weighted_missing_bone.json: mesh m names a bone"}},
    {"triangles not a multiple of 3",
     "bad/triangles_not_multiple_of_3.json",
     "basic.atlas",
     Then::NotLoaded,
     {"bad bad/triangles_not_multiple_of_3.json: mesh m has a triangle list"}},
    {"curve value 1e999",
     "bad/curve_overflow.json",
     "basic.atlas",
     Then::NotLoaded,
     {"bad bad/curve_overflow.json: not valid JSON"}},
    {"bezier control outside 0..1",
     "bad/bezier_outside.json",
     "basic.atlas",
     Then::PlaysFinite,
     {}},
    {"looping animation of duration 0",
     "bad/loop_zero_duration.json",
     "basic.atlas",
     Then::LoopsWithoutEnd,
     {}},
    {"huge time", "bad/ok.json", "basic.atlas", Then::HugeTime, {}},
    {"missing page picture",
     "bad/ok.json",
     "bad/missing_page.atlas",
     Then::DrawsNothing,
     {"missing nothere.png"}},
    {"region outside its page",
     "bad/ok.json",
     "bad/region_outside.atlas",
     Then::DrawsNothing,
     {"bad bad/region_outside.atlas: region open lies outside its page",
      "bad bad/ok.json: the atlas has no region open"}},
    {"region at the largest coordinates",
     "bad/ok.json",
     "bad/region_huge.atlas",
     Then::DrawsNothing,
     {"missing huge.png"}},
    {"unknown animation", "bad/ok.json", "basic.atlas", Then::UnknownAnimation, {}},
};

TEST(SkeletonBadInput, EveryCaseIsHandled) {
    for (const BadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Loader loader;
        auto data = loader.load(c.data, c.atlas);
        // Asking again reads nothing and reports nothing more.
        EXPECT_EQ(loader.load(c.data, c.atlas), data);
        std::string all;
        for (const std::string& r : loader.reports) all += r + "\n";
        ASSERT_EQ(loader.reports.size(), c.reports.size()) << all;
        for (size_t i = 0; i < c.reports.size(); ++i)
            EXPECT_EQ(loader.reports[i].rfind(c.reports[i], 0), 0u) << all;
        if (c.then == Then::NotLoaded) {
            EXPECT_FALSE(data);
            continue;
        }
        ASSERT_TRUE(data);
        skel::SkeletonInstance s(data);
        switch (c.then) {
            case Then::PlaysFinite:
                ASSERT_TRUE(s.setAnimation("Walk", false));
                for (double t : {0.1, 0.25, 0.5}) {
                    s.update(t);
                    EXPECT_TRUE(std::isfinite(s.pose().bones[0].a));
                }
                break;
            case Then::LoopsWithoutEnd:
                ASSERT_TRUE(s.setAnimation("Walk", true));
                ASSERT_TRUE(s.addAnimation("Empty", true, 0));
                ASSERT_TRUE(s.addAnimation("Walk", true, 0));
                for (int i = 0; i < 10; ++i) s.update(1.0 / 60);
                EXPECT_NEAR(s.pose().bones[0].rotation, 30, 1e-4);
                break;
            case Then::HugeTime:
                ASSERT_TRUE(s.setAnimation("Walk", true));
                s.update(1e300);
                s.update(std::numeric_limits<double>::infinity());
                s.update(std::nan(""));
                EXPECT_TRUE(std::isfinite(s.pose().bones[0].rotation));
                break;
            case Then::DrawsNothing: {
                int drawn = 0;
                s.buildTriangles({}, {}, [&](const skel::SlotTriangles&) { ++drawn; });
                EXPECT_EQ(drawn, 0);
                // A missing picture still has its region's geometry; a dropped region has none.
                bool dropped = std::string(c.atlas).find("outside") != std::string::npos;
                EXPECT_EQ(s.bounds().empty, dropped);
                break;
            }
            case Then::UnknownAnimation:
                ASSERT_TRUE(s.setAnimation("Walk", true));
                s.update(0.5);
                EXPECT_FALSE(s.setAnimation("Wlak", false));
                EXPECT_FALSE(s.addAnimation("Wlak", false, 0));
                EXPECT_EQ(s.state().current()->animation->name, "Walk");
                EXPECT_EQ(s.state().size(), 1u);
                break;
            case Then::NotLoaded:
                break;
        }
    }
}

}  // namespace

namespace {

// Each deform key holds the whole mesh's numbers: many short keys on a large mesh would ask for
// far more memory than the file's size, so the loader refuses them.
TEST(SkeletonBadInput, DeformKeysCannotAskForGigabytes) {
    std::string uvs, keys;
    for (int i = 0; i < 3000; ++i) uvs += std::string(i ? "," : "") + "0,0";
    for (int i = 0; i < 3000; ++i)
        keys += std::string(i ? "," : "") + "{\"time\":" + std::to_string(i) + "}";
    std::string json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
        "skins":{"default":{"s":{"m":{"type":"mesh","uvs":[)" +
                       uvs + R"(],"vertices":[)" + uvs +
                       R"(],"triangles":[0,1,2]}}}},
        "animations":{"A":{"deform":{"default":{"s":{"m":[)" +
                       keys + "]}}}}}}";
    std::string error, warning;
    EXPECT_FALSE(skel::SkeletonData::parse(json, nullptr, 1, error, warning));
    EXPECT_EQ(error, "too many deform keys");
}

}  // namespace
