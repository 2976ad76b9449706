#pragma once
// Running the export tools of build/ferndrift in the tests: the exit status and standard error,
// and the refusals of bad command lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files_support.h"

namespace exporttest {

struct ToolRun {
    int status = -1;
    std::string errors;  // standard error
};

// Runs `ferndrift <args>`, standard output dropped, standard error kept.
inline ToolRun runTool(const std::string& args) {
    const std::filesystem::path err = std::filesystem::temp_directory_path() /
                                      ("ferndrift-export-err-" + std::to_string(::getpid()));
    const std::string command =
        std::string(FERNDRIFT_BINARY_DIR) + "/ferndrift " + args + " >/dev/null 2>" + err.string();
    ToolRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.errors = testsupport::readFile(err);
    std::filesystem::remove(err);
    return r;
}

using testsupport::readFile;
using testsupport::ScratchFolder;

// A tool command line and a text its message must hold.
using RefusedRun = std::pair<std::string, std::string>;

// Each command line is refused: exit status 2, a message holding its text, no start-up log, and
// nothing written into `folder`.
inline void expectRefused(const ScratchFolder& folder, const std::vector<RefusedRun>& cases) {
    for (const auto& [args, message] : cases) {
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.errors.find(message), std::string::npos) << args << ": " << run.errors;
        EXPECT_EQ(run.errors.find("D/"), std::string::npos) << args << ": " << run.errors;
        EXPECT_EQ(folder.entries(), 0) << args;
    }
}

}  // namespace exporttest
