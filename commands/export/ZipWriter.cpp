#include "commands/export/ZipWriter.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace commands {

namespace {

constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint32_t kCentralHeader = 0x02014b50;
constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint16_t kVersion = 10;  // 1.0: stored entries only
// 1980-01-01 00:00, the first date the format has.
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr uint64_t kLimit = 0xFFFFFFFFu;  // no zip64: every size and offset fits 32 bits

std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

void le16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void le32(std::vector<uint8_t>& out, uint32_t v) {
    le16(out, v & 0xFFFF);
    le16(out, v >> 16);
}

}  // namespace

uint32_t crc32Of(const uint8_t* data, size_t size, uint32_t crc) {
    static const std::array<uint32_t, 256> table = makeCrcTable();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

bool ZipWriter::open(const std::string& path, std::string& error) {
    file_.reset(std::fopen(path.c_str(), "wb"));
    path_ = path;
    entries_.clear();
    written_ = 0;
    if (!file_) error = "cannot write " + path + ": " + std::strerror(errno);
    return file_ != nullptr;
}

bool ZipWriter::put(const std::vector<uint8_t>& bytes, std::string& error) {
    if (!file_) {
        error = "the archive is not open";
        return false;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) != bytes.size()) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    written_ += bytes.size();
    if (written_ > kLimit) {
        error = "the archive grew past 4 GiB";
        return false;
    }
    return true;
}

bool ZipWriter::add(const std::string& name, const std::vector<uint8_t>& data, std::string& error) {
    if (data.size() > kLimit || name.size() > 0xFFFF) {
        error = "entry too large: " + name;
        return false;
    }
    Entry e;
    e.name = name;
    e.crc = crc32Of(data.data(), data.size());
    e.size = static_cast<uint32_t>(data.size());
    e.offset = static_cast<uint32_t>(written_);
    std::vector<uint8_t> header;
    le32(header, kLocalHeader);
    le16(header, kVersion);
    le16(header, 0);  // flags
    le16(header, 0);  // stored
    le16(header, kDosTime);
    le16(header, kDosDate);
    le32(header, e.crc);
    le32(header, e.size);  // compressed size
    le32(header, e.size);
    le16(header, static_cast<uint32_t>(name.size()));
    le16(header, 0);  // no extra field
    header.insert(header.end(), name.begin(), name.end());
    if (!put(header, error) || !put(data, error)) return false;
    entries_.push_back(std::move(e));
    return true;
}

bool ZipWriter::add(const std::string& name, const std::string& text, std::string& error) {
    return add(name, std::vector<uint8_t>(text.begin(), text.end()), error);
}

bool ZipWriter::finish(std::string& error) {
    const uint64_t directoryStart = written_;
    std::vector<uint8_t> directory;
    for (const Entry& e : entries_) {
        le32(directory, kCentralHeader);
        le16(directory, kVersion);  // made by
        le16(directory, kVersion);  // needed
        le16(directory, 0);
        le16(directory, 0);
        le16(directory, kDosTime);
        le16(directory, kDosDate);
        le32(directory, e.crc);
        le32(directory, e.size);
        le32(directory, e.size);
        le16(directory, static_cast<uint32_t>(e.name.size()));
        le16(directory, 0);  // extra
        le16(directory, 0);  // comment
        le16(directory, 0);  // disk
        le16(directory, 0);  // internal attributes
        le32(directory, 0);  // external attributes
        le32(directory, e.offset);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    if (entries_.size() > 0xFFFF) {
        error = "too many entries";
        return false;
    }
    std::vector<uint8_t> end;
    le32(end, kEndOfDirectory);
    le16(end, 0);
    le16(end, 0);
    le16(end, static_cast<uint32_t>(entries_.size()));
    le16(end, static_cast<uint32_t>(entries_.size()));
    le32(end, static_cast<uint32_t>(directory.size()));
    le32(end, static_cast<uint32_t>(directoryStart));
    le16(end, 0);  // comment
    if (!put(directory, error) || !put(end, error)) return false;
    if (std::fclose(file_.release()) != 0) {
        error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace commands
