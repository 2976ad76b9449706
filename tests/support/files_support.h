#pragma once
// Files in the tests: a whole file read at once, a folder of fixtures read by asset name, and a
// scratch folder of a test's own.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace testsupport {

// The bytes of a file, or "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The files of one folder by asset name, read as they are (no size or signature checks: the
// tests hand the loaders what they want them to see).
class FolderFiles : public engine::FileSource {
  public:
    explicit FolderFiles(const std::filesystem::path& folder) : dir_(folder.string()) {
        if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
    }
    std::optional<std::vector<uint8_t>> read(const std::string& name) override {
        std::ifstream in(dir_ + name, std::ios::binary);
        if (!in) return std::nullopt;
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& name) override { return std::ifstream(dir_ + name).good(); }

  private:
    std::string dir_;
};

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

}  // namespace testsupport
