// The probe sub-command: output lines, exit statuses and the --png picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "skeleton/Probe.h"

namespace {

// Runs skel::runProbe inside the test process with two string streams in place of the console,
// then checks the returned status and the text, either exactly or through expectOutput when
// numbers may carry rounding. Fixture files are found through path, and a picture is caught in
// memory by a writer passed in the services. The last test instead starts the built program
// through a shell pipe, so it also covers the route from the command line to the sub-command.
std::string path(const std::string& name) {
    return std::string(FERNDRIFT_TEST_DATA) + "/skeleton/" + name;
}

struct ProbeRun {
    int status;
    std::string out, err;
};

// Compares word by word, numbers within 1e-4 (the IK leaves float rounding in the last places).
void expectOutput(const std::string& got, const std::string& want) {
    // Splitting on white space hides where lines break, which is why the newline counts are
    // compared at the end.
    std::istringstream g(got), w(want);
    std::string a, b;
    while (w >> b) {
        // A failed ASSERT returns from this helper only, so it must stay void and the calling test
        // carries on.
        ASSERT_TRUE(g >> a) << got;
        char* end = nullptr;
        double expected = std::strtod(b.c_str(), &end);
        // A word is a number only if strtod consumed all of it. A quoted name such as "root" stops
        // at its first character and is compared as text.
        if (*end == '\0' && !b.empty())
            EXPECT_NEAR(std::strtod(a.c_str(), nullptr), expected, 1e-4) << got;
        else
            EXPECT_EQ(a, b) << got;
    }
    // The loop ends with the wanted words, so this catches surplus output.
    EXPECT_FALSE(g >> a) << got;
    EXPECT_EQ(std::count(got.begin(), got.end(), '\n'), std::count(want.begin(), want.end(), '\n'));
}

ProbeRun probe(std::vector<std::string> args, const skel::ProbeServices& services = {}) {
    std::ostringstream out, err;
    int status = skel::runProbe(args, out, err, services);
    return {status, out.str(), err.str()};
}

TEST(SkeletonProbe, PrintsBoundsAndBonesAfterConstraints) {
    ProbeRun r =
        probe({path("regions.json"), path("basic.atlas"), "--animation", "Idle", "--time", "0.5"});
    // The last two bounds numbers are a width and a height, not the far corner: 110 + 60 = 170 and
    // 70 + 70 = 140.
    EXPECT_EQ(r.status, 0) << r.err;
    // The head spans -60..60 x -70..70; the arm, turned 90 at (100, 0), spans 90..110 x -20..20.
    EXPECT_EQ(r.out, "bounds -60 -70 170 140\nbone \"root\" 0 0\nbone \"arm\" 100 0\n");

    // A huge time in one step; no slots, so no bounds; the IK has bent the other way.
    r = probe({path("ik.json"), path("basic.atlas"), "--animation", "Flip", "--time", "1e300"});
    EXPECT_EQ(r.status, 0) << r.err;
    expectOutput(r.out,
                 "bounds 0 0 0 0\n"
                 "bone \"root\" 0 0\nbone \"upper\" 0 0\nbone \"lower\" 0 100\n"
                 "bone \"hand\" 100 100\nbone \"target\" 100 100\nbone \"aim\" -50 0\n"
                 "bone \"aimTarget\" -50 50\nbone \"follower\" 100 105\n"
                 "bone \"followerChild\" 110 105\nbone \"leader\" 100 105\n");
}

TEST(SkeletonProbe, ListsAnimationsInFileOrderAndSlots) {
    ProbeRun r = probe({path("anim.json"), path("basic.atlas"), "--list"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Linear, Stepped, BezierList is not alphabetical, so a sorted listing would fail here.
    EXPECT_EQ(r.out,
              "animation \"Linear\" 1\nanimation \"Stepped\" 1\nanimation \"BezierList\" 1\n"
              "animation \"BezierNumber\" 1\nanimation \"Short\" 1\nanimation \"Late\" 1\n"
              "animation \"Walk\" 1\nanimation \"Walk_EB\" 1\nanimation \"Quarter\" 0.25\n"
              "animation \"Order\" 2\nanimation \"OrderOld\" 0\nanimation \"Tint\" 1\n"
              "animation \"Blink\" 0\n"
              "slot \"eyes\"\nslot \"s1\"\nslot \"s2\"\nslot \"s3\"\n");
}

TEST(SkeletonProbe, ExitStatuses) {
    const std::string data = path("regions.json"), atlas = path("basic.atlas");
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 goes with an incomplete, malformed or contradictory command line, 1 with a file
    // that cannot be loaded or an animation name that is not found. 1e999 overflows a double and
    // is refused, while the finite 1e300 above is accepted. The last row shows that the options
    // may come in either order.
    const Case cases[] = {
        {{}, 2},
        {{data}, 2},
        {{data, atlas}, 2},
        {{data, atlas, "--animation", "Idle"}, 2},
        {{data, atlas, "--animation", "Idle", "--time"}, 2},
        {{data, atlas, "--animation", "Idle", "--time", "soon"}, 2},
        {{data, atlas, "--animation", "Idle", "--time", "1e999"}, 2},
        {{data, atlas, "--animation", "Idle", "--time", "-1"}, 2},
        {{data, atlas, "--list", "--animation", "Idle"}, 2},
        {{data, atlas, "--frames", "3"}, 2},
        {{data, atlas, "--animation", "Idle", "--time", "2", "--png"}, 2},
        {{path("absent.json"), atlas, "--list"}, 1},
        {{path("bad/truncated.json"), atlas, "--list"}, 1},
        {{data, path("absent.atlas"), "--list"}, 1},
        {{data, atlas, "--animation", "Idel", "--time", "1"}, 1},
        {{data, atlas, "--time", "1", "--animation", "Idle"}, 0},
    };
    for (const Case& c : cases) {
        ProbeRun r = probe(c.args);
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
        // A failed run must print nothing to standard output, so a reader of it never gets half a
        // result.
        if (c.status != 0) {
            EXPECT_TRUE(r.out.empty()) << line;
        }
    }
}

TEST(SkeletonProbe, PngFramesThePose) {
    engine::Image written;
    std::string writtenPath;
    skel::ProbeServices services;
    // The lambda holds references to the two locals above, which must outlive the probe call.
    // Returning true reports the picture as written, and no file is made.
    services.writePng = [&](const std::string& file, const engine::Image& image, std::string&) {
        writtenPath = file;
        written = image;
        return true;
    };
    ProbeRun r = probe({path("regions.json"), path("basic.atlas"), "--animation", "Idle", "--time",
                        "0", "--png", "out.png"},
                       services);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(writtenPath, "out.png");
    // 170 x 140 units and a margin of 8 pixels all round.
    EXPECT_EQ(written.width, 186);
    EXPECT_EQ(written.height, 156);
    // Four bytes a pixel with alpha last; 186 is the row length checked above.
    auto alphaAt = [&](int x, int y) { return written.rgba[(size_t(y) * 186 + x) * 4 + 3]; };
    // A pixel is the margin plus the distance from the box's edge: world x 0 is 60 right of -60,
    // so column 68. The expected alpha is 127 + 1 = 128.
    EXPECT_EQ(alphaAt(8 + 60, 8 + 70), 255 / 2 + 1);  // the head, half transparent
    EXPECT_EQ(alphaAt(2, 2), 0);                      // the margin
    EXPECT_EQ(alphaAt(8 + 160, 8 + 70), 255);         // the arm
    // Column 148 is world x 80, in the gap between the head's right edge at 60 and the arm's left
    // edge at 90.
    EXPECT_EQ(alphaAt(8 + 140, 8 + 10), 0);           // between them, above the arm
}

TEST(SkeletonProbe, RunsAsTheProgramsSubcommand) {
    // Standard error is merged in, so a stray message would break the exact comparison below.
    std::string command = std::string(FERNDRIFT_BINARY_DIR) + "/ferndrift skeleton " +
                          path("regions.json") + " " + path("basic.atlas") + " --list 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    // The pipe is read to its end first, so the program can finish writing. pclose then waits for
    // it and returns a wait status, from which WEXITSTATUS takes the exit code.
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(out, "animation \"Idle\" 0\nslot \"head\"\nslot \"arm\"\n");
}

}  // namespace
