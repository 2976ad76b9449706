/*
 * Wraps a minizip handle: open, then any number of add calls, then finish, each returning false
 * with a reason in `error`. An add opens, fills and closes one entry before it returns true. The
 * running total in written_ is checked before an entry is started, so the archive stays within the
 * limits of the plain format.
 */
#include "commands/export/ZipWriter.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace commands {

namespace {

// No zip64: every size and offset must fit 32 bits. The margin leaves room for the headers and
// the central directory.
constexpr uint64_t kLimit = 0xFFFFFFFFu - (16u << 20);
// zipWriteInFileInZip takes an unsigned int length.
constexpr size_t kChunk = 1u << 20;

// 1980-01-01 00:00, the first date the format has.
zip_fileinfo fixedDate() {
    // The zeroed dosDate makes minizip take the date from tmz_date, whose months count from 0
    // while its days count from 1.
    zip_fileinfo info{};
    info.tmz_date.tm_mday = 1;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_year = 1980;
    return info;
}

}  // namespace

ZipWriter::~ZipWriter() {
    if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
}

bool ZipWriter::fail(const std::string& what, int code, std::string& error) {
    error = "cannot write " + path_ + ": " + what;
    // errno means something only for ZIP_ERRNO. The callers clear it first so that an older error
    // is not reported here.
    if (code == ZIP_ERRNO && errno != 0) error += std::string(": ") + std::strerror(errno);
    return false;
}

bool ZipWriter::open(const std::string& path, std::string& error) {
    if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
    path_ = path;
    written_ = 0;
    errno = 0;
    zip_ = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zip_) return fail("cannot create the archive", ZIP_ERRNO, error);
    return true;
}

bool ZipWriter::add(const std::string& name, const std::vector<uint8_t>& data, Method method,
                    std::string& error) {
    if (!zip_) {
        error = "the archive is not open";
        return false;
    }
    written_ += data.size();
    // Sizes are counted before compression. The name limit is the 16-bit length field of a zip
    // header.
    if (written_ > kLimit || name.size() > 0xFFFF) {
        error = "the archive grew past 4 GiB at " + name;
        return false;
    }
    auto* zip = static_cast<zipFile>(zip_);
    const zip_fileinfo info = fixedDate();
    const bool deflate = method == Method::Deflated;
    errno = 0;
    // Negative window bits ask for raw deflate data without a zlib header, as zip entries hold it.
    // The last 0 turns zip64 off.
    int code =
        zipOpenNewFileInZip3_64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                deflate ? Z_DEFLATED : 0, deflate ? Z_BEST_COMPRESSION : 0, 0,
                                -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0);
    if (code != ZIP_OK) return fail("cannot add " + name, code, error);
    // Empty data skips the loop and still gives a valid entry of length 0.
    for (size_t at = 0; at < data.size(); at += kChunk) {
        const size_t n = std::min(kChunk, data.size() - at);
        code = zipWriteInFileInZip(zip, data.data() + at, static_cast<unsigned>(n));
        if (code != ZIP_OK) return fail("cannot add " + name, code, error);
    }
    code = zipCloseFileInZip(zip);
    if (code != ZIP_OK) return fail("cannot add " + name, code, error);
    return true;
}

bool ZipWriter::add(const std::string& name, const std::string& text, Method method,
                    std::string& error) {
    return add(name, std::vector<uint8_t>(text.begin(), text.end()), method, error);
}

bool ZipWriter::finish(std::string& error) {
    if (!zip_) {
        error = "the archive is not open";
        return false;
    }
    errno = 0;
    const int code = zipClose(static_cast<zipFile>(zip_), nullptr);
    // zipClose releases the handle even when it fails, so it is forgotten before the result is
    // checked. Otherwise the destructor would close it twice.
    zip_ = nullptr;
    if (code != ZIP_OK) return fail("cannot finish the archive", code, error);
    return true;
}

}  // namespace commands
