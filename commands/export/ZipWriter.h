#pragma once
// A zip archive written entry by entry, every entry stored (the pictures and voice tracks are
// compressed already), as the e-book container needs: the first entry can be "mimetype",
// uncompressed and without extra fields. Entries carry a fixed date so that the same book gives
// the same bytes.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace commands {

uint32_t crc32Of(const uint8_t* data, size_t size, uint32_t crc = 0);

class ZipWriter {
  public:
    // Creates (truncates) the archive file. False with a reason.
    bool open(const std::string& path, std::string& error);
    bool add(const std::string& name, const std::vector<uint8_t>& data, std::string& error);
    bool add(const std::string& name, const std::string& text, std::string& error);
    // Writes the central directory and closes the file.
    bool finish(std::string& error);

  private:
    struct Entry {
        std::string name;
        uint32_t crc = 0, size = 0, offset = 0;
    };
    bool put(const std::vector<uint8_t>& bytes, std::string& error);

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::string path_;
    std::vector<Entry> entries_;
    uint64_t written_ = 0;
};

}  // namespace commands
