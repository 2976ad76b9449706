#pragma once
// Running the export tools of build/ferndrift in the tests: the exit status, standard error and
// a scratch folder of their own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
    std::ifstream in(err);
    std::stringstream all;
    all << in.rdbuf();
    r.errors = all.str();
    std::filesystem::remove(err);
    return r;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A fresh folder, removed with the object.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("ferndrift-" + name + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Number of entries in the folder (hidden ones included).
    int entries() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path_)) ++n;
        return n;
    }

  private:
    std::filesystem::path path_;
};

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
