/*
 * Keeps contents in a map by name and hands each reader a copy, so changing the returned bytes
 * leaves the stored file as it was. Adding a name again replaces its content. Read counts live in
 * a second map, so they outlast removing or replacing a file.
 */
#pragma once
// An in-memory FileSource for tests: files by asset name, added as text or bytes.
#include <map>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace testsupport {

class MemoryFiles : public engine::FileSource {
  public:
    void add(const std::string& name, const std::string& content) {
        files_[name] = std::vector<uint8_t>(content.begin(), content.end());
    }
    void add(const std::string& name, std::vector<uint8_t> bytes) {
        files_[name] = std::move(bytes);
    }
    // A picture the FakeImageDecoder understands.
    void addPicture(const std::string& name, int width, int height) {
        // The header is plain text: a picture of 80 by 80 is stored as "IMG 80 80", with no
        // pixels.
        add(name, "IMG " + std::to_string(width) + " " + std::to_string(height));
    }
    void remove(const std::string& name) { files_.erase(name); }
    std::optional<std::vector<uint8_t>> read(const std::string& name) override {
        // Counted before the lookup, so a read that finds nothing still raises readCount();
        // exists() does not.
        ++reads_[name];
        auto it = files_.find(name);
        if (it == files_.end()) return std::nullopt;
        return it->second;
    }
    bool exists(const std::string& name) override { return files_.count(name) != 0; }
    int readCount(const std::string& name) const {
        auto it = reads_.find(name);
        return it == reads_.end() ? 0 : it->second;
    }

  private:
    std::map<std::string, std::vector<uint8_t>> files_;
    std::map<std::string, int> reads_;
};

}  // namespace testsupport
