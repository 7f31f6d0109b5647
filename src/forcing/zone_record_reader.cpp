/*
 * Reads the records of one zone-value file either as text through a FreeReader or as raw bytes
 * through a file descriptor and readv, and keeps enough position state (byte offset, line numbers,
 * record spans) for the message functions to name where a record stands. open resets that state
 * and sizes a record at 5 + n items. read saves the previous whole-record span, then takes the
 * text or binary path. Binary records are byte-swapped on big-endian hosts and checked for
 * non-finite values. position and seek let a caller return to a remembered record start.
 */
#include "forcing/zone_record_reader.hpp"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/uio.h>
#include <unistd.h>

namespace talven {

namespace {

// Reverses the four bytes of each of the n items in place, going through a uint32 so integers and
// reals are treated alike: 0x11223344 becomes 0x44332211.
template <class T>
void swap_bytes_of(T* p, int n) {
    static_assert(sizeof(T) == 4);
    for (int i = 0; i < n; ++i) {
        std::uint32_t u;
        std::memcpy(&u, p + i, 4);
        u = (u >> 24) | ((u >> 8) & 0x0000FF00u) | ((u << 8) & 0x00FF0000u) | (u << 24);
        std::memcpy(p + i, &u, 4);
    }
}

}  // namespace

bool ZoneRecordReader::open(const std::string& path, bool binary, int n) {
    // Closing first lets one reader be opened again for another run without leaking the
    // descriptor.
    close();
    binary_ = binary;
    whole_ = {};
    cut_inside_ = false;
    items_ = 5 + n;
    if (binary) {
        fd_ = open_input_file(path, open_failure_);
        offset_ = 0;
        // For n = 3 zones a record is (5 + 3) * 4 = 32 bytes.
        record_bytes_ = (5L + n) * 4L;
        binary_ended_ = false;
        return fd_ >= 0;
    }
    // A text record of five date fields and n values may fill one long line.
    text_.set_line_limit(line_limit_for_items(5 + n));
    text_.refuse_carriage_return_line_ends();
    if (text_.open(path)) return true;
    open_failure_ = text_.open_failure();
    return false;
}

void ZoneRecordReader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    text_.close();
}

ZoneRecordStatus ZoneRecordReader::read(RecordDate& date, float* values, int n) {
    // Saved before reading, so that cut_inside_a_line_text can still describe the record before
    // one that fails.
    earlier_whole_ = whole_;
    earlier_cut_inside_ = cut_inside_;
    if (binary_) {
        const ZoneRecordStatus st = read_binary(date, values, n);
        // The record number comes from the offset: after three 32-byte records, 96 / 32 = 3.
        if (st == ZoneRecordStatus::Ok) whole_ = {0, 0, last_record_place().record};
        return st;
    }
    const ReadStatus st = text_.read_record(date.f, 5, values, n);
    if (st == ReadStatus::BadItem) return ZoneRecordStatus::BadValue;
    // A slash ends a free-form record early with status Ok but fewer than 5 + n items; that record
    // counts as Short.
    cut_by_slash_ = st == ReadStatus::Ok && text_.items_read() < 5 + n;
    // Only an end met before any item is End; items read and then the end of the file make a Short
    // record.
    if (st == ReadStatus::EndOfInput) return text_.items_read() == 0 ? ZoneRecordStatus::End : ZoneRecordStatus::Short;
    if (cut_by_slash_) return ZoneRecordStatus::Short;
    whole_ = {text_.first_item_line(), text_.line_number(), 0};
    cut_inside_ = whole_.spread() && text_.rest_of_line_holds_value();
    return ZoneRecordStatus::Ok;
}

ZoneRecordStatus ZoneRecordReader::read_binary(RecordDate& date, float* values, int n) {
    // The date goes to the caller's date and the values straight into the caller's array.
    iovec iov[2] = {{date.f, sizeof date.f}, {values, static_cast<std::size_t>(n) * sizeof(float)}};
    const std::size_t want = iov[0].iov_len + iov[1].iov_len;
    std::size_t got = 0;
    int first = 0;
    while (got < want) {
        // Resumes at the first buffer not yet filled.
        const ssize_t r = ::readv(fd_, iov + first, 2 - first);
        if (r < 0) {
            // A read interrupted by a signal is tried again.
            if (errno == EINTR) continue;
            // Zero marks a read failure rather than a bad value, for bad_value_text.
            bad_value_ = 0;
            return ZoneRecordStatus::BadValue;
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
        // A partial read (rare for files): move on within the two buffers.
        std::size_t left = static_cast<std::size_t>(r);
        // Skips buffers already filled and advances into a partly filled one: with a 20-byte date
        // and 12 value bytes, r = 25 fills the date and leaves the values at +5 with 7 bytes to
        // go.
        while (first < 2 && left >= iov[first].iov_len) {
            left -= iov[first].iov_len;
            iov[first].iov_len = 0;
            ++first;
        }
        if (first < 2) {
            iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + left;
            iov[first].iov_len -= left;
        }
    }
    offset_ += static_cast<long>(got);
    // A read with fewer bytes than a record met the end of the file; with offset_ still 0 that
    // makes ends_empty true.
    binary_ended_ = got < want;
    if (got == 0) return ZoneRecordStatus::End;
    if (got < want) return ZoneRecordStatus::Short;
    if constexpr (std::endian::native == std::endian::big) {
        swap_bytes_of(date.f, 5);
        swap_bytes_of(values, n);
    }
    // A NaN or infinity in a record is no precipitation, temperature or evapotranspiration.
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(values[k])) {
            // A 1-based place among all items, so the first zone value (k = 0) is item 6.
            bad_value_ = 5 + k + 1;
            bad_nan_ = std::isnan(values[k]);
            return ZoneRecordStatus::BadValue;
        }
    }
    return ZoneRecordStatus::Ok;
}

ZoneRecordReader::RecordPlace ZoneRecordReader::last_record_place() const {
    // Whole records read so far, with record_bytes_ guarding the division: offset 64 with 32-byte
    // records gives record 2.
    if (binary_) return {0, record_bytes_ > 0 ? offset_ / record_bytes_ : 0};
    return {text_.line_number(), 0};
}

std::string ZoneRecordReader::short_record_text(const std::string& file, std::string_view record,
                                                bool before_start) const {
    // Reads begin at record boundaries: the bytes beyond the last whole record belong to the next.
    const long whole = binary_ && record_bytes_ > 0 ? offset_ / record_bytes_ : 0;
    const RecordSpan at =
        binary_ ? RecordSpan{0, 0, whole + 1} : text_record_lines(text_.first_item_line(), text_.line_number());
    if (cut_by_slash_ && !binary_) return cut_by_slash_text(file, at, record, text_.items_read(), items_, layout());
    const long held = binary_ ? offset_ - whole * record_bytes_ : text_.items_read();
    const long size = binary_ ? record_bytes_ : items_;
    return before_start ? cut_before_start_text(file, at, held, size, layout())
                        : cut_by_end_text(file, at, record, held, size, layout());
}

std::string ZoneRecordReader::bad_value_text(const std::string& file, std::string_view record) const {
    if (!binary_) return talven::bad_value_text(text_, record);
    // A record that could not be read begins where the file stands; one with such a value ends there.
    const long whole = last_record_place().record;
    if (bad_value_ == 0) {
        // An unreadable file is named at the record it was about to read, one past the whole
        // records.
        return "ERROR: \"" + file + "\" cannot be read at " + placed_record_words(record, {0, 0, whole + 1});
    }
    return talven::bad_value_text(file, record, {0, 0, whole}, bad_value_,
                                  bad_nan_ ? "NaN is not a finite number" : "infinity is not a finite number");
}

std::string ZoneRecordReader::cut_inside_a_line_text(const std::string& file, std::string_view record,
                                                     std::string_view next) const {
    return "ERROR: " + placed_record_words(record, earlier_whole_) + " of \"" + file + "\" ends inside line " +
           std::to_string(earlier_whole_.last_line) + ", which holds more values after it, and " + std::string(next) +
           " cannot be taken: a line of the record holds fewer values than a record" + layout_clause(layout()) +
           " - check the file";
}

long ZoneRecordReader::position() const { return binary_ ? offset_ : text_.tell(); }

bool ZoneRecordReader::seek(long position, long line) {
    cut_inside_ = false;  // the record read next follows no record read
    if (binary_) {
        // A seek that does not land exactly on the position counts as a failure.
        if (fd_ < 0 || ::lseek(fd_, position, SEEK_SET) != position) return false;
        offset_ = position;
        binary_ended_ = false;
        return true;
    }
    return text_.seek(position, line);
}

}  // namespace talven
