#pragma once
// Asset files read from one folder by bare name, within the size and signature of their kind
// (FileLimits.h): a file refused there is not read whole.
#include <filesystem>

#include "engine/Platform.h"

namespace platform {

class FolderFileSource : public engine::FileSource {
  public:
    explicit FolderFileSource(std::filesystem::path folder) : folder_(std::move(folder)) {}
    // Names with a folder part ("a/b.png", "..") are refused: assets are asked for by name only.
    std::optional<std::vector<uint8_t>> read(const std::string& name) override;
    std::optional<std::vector<uint8_t>> readChecked(const std::string& name,
                                                    std::string& refusal) override;
    bool exists(const std::string& name) override;
    const std::filesystem::path& folder() const { return folder_; }

  private:
    bool pathFor(const std::string& name, std::filesystem::path& out) const;
    std::filesystem::path folder_;
};

}  // namespace platform
