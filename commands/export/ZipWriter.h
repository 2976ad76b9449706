#pragma once
// A zip archive written entry by entry through zlib's minizip, as the e-book container needs:
// the first entry can be "mimetype", stored and without extra fields; the pictures and voice
// tracks, compressed already, are stored too, and the text files deflated. Entries carry a fixed
// date so that the same book gives the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace commands {

class ZipWriter {
  public:
    enum class Method { Stored, Deflated };

    ZipWriter() = default;
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    // An archive never finished is closed here (its file is incomplete).
    ~ZipWriter();

    // Creates (truncates) the archive file. False with a reason.
    bool open(const std::string& path, std::string& error);
    bool add(const std::string& name, const std::vector<uint8_t>& data, Method method,
             std::string& error);
    bool add(const std::string& name, const std::string& text, Method method, std::string& error);
    // Writes the central directory and closes the file.
    bool finish(std::string& error);

  private:
    bool fail(const std::string& what, int code, std::string& error);

    void* zip_ = nullptr;  // minizip's zipFile
    std::string path_;
    uint64_t written_ = 0;  // bytes handed to the archive, headers aside
};

}  // namespace commands
