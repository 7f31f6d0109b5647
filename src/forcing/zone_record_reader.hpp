#pragma once
// Reader of the records of one zone-value file (precipitation, temperature or evapotranspiration):
// year, month, day, hour, minute and then one value per zone, as text read in free form or as a
// plain little-endian byte stream (five 4-byte integers and n 4-byte reals per record, no
// markers). A record is read straight into the caller's value array: one free-form read of a text
// record, one read call for a binary record; nothing is allocated per record.
#include <string>
#include <string_view>

#include "control/free_reader.hpp"
#include "forcing/series_dates.hpp"

namespace talven {

enum class ZoneRecordStatus {
    Ok,        // a complete record
    End,       // the file ends before the record begins
    Short,     // the file ends inside the record (or a slash cuts a text record short)
    BadValue,  // an item is not a finite number, or the file cannot be read
};

class ZoneRecordReader {
public:
    ZoneRecordReader() = default;
    ~ZoneRecordReader() { close(); }
    ZoneRecordReader(const ZoneRecordReader&) = delete;
    ZoneRecordReader& operator=(const ZoneRecordReader&) = delete;

    // Opens the file as a byte stream (binary) or as text of records of n values; false when it
    // cannot be opened (open_failure() says why).
    bool open(const std::string& path, bool binary, int n);
    const OpenFailure& open_failure() const { return open_failure_; }
    void close();
    bool is_open() const { return fd_ >= 0 || text_.is_open(); }
    bool binary() const { return binary_; }

    // What happens at a line of a text file that the reader does not take
    // (FreeReader::set_line_refusal; lines that end in a carriage return alone are refused too);
    // kept over open and close.
    void set_line_refusal(FreeReader::LineRefusal refuse) { text_.set_line_refusal(std::move(refuse)); }

    // Reads the next record: its date and n values into values[0..n-1].
    ZoneRecordStatus read(RecordDate& date, float* values, int n);

    // True, after a read met the end of the file, when the file is empty: a binary file of zero
    // bytes, a text file of nothing but blanks and blank lines (FreeReader::ends_empty).
    bool ends_empty() { return binary_ ? binary_ended_ && offset_ == 0 : text_.ends_empty(); }

    // Where the last record read ends, for a message: the line of a text file (record 0), or the
    // number of the record of a binary file (line 0).
    using RecordPlace = SeriesPlace;
    RecordPlace last_record_place() const;

    // Where the last whole record read stands: the lines of a text file over which it spreads, or
    // its number in a binary file; nothing before the first.
    const RecordSpan& last_whole_record() const { return whole_; }

    // How a text record's values are laid out: one per zone after the date fields, whatever the
    // lines hold (the layout clause of a message on a record over several lines).
    RecordLayout layout() const { return {"the zones of the basin lay them out", "zone", items_ - 5}; }

    // After a read found a record incomplete (Short), a console line in the words every series file
    // uses (cut_by_end_text, cut_before_start_text, cut_by_slash_text): the file, where the record
    // stands (the lines of a text file up to the one where the file ends or a slash cuts the record
    // short; the number of a binary record and the bytes the file still holds of it) and which
    // record it is: `record` names a record of the period ("the record of step 4 (2000-10-01
    // 03:00)"), empty for another ("a record"); `before_start`: the record lies before the start
    // record, and a file that ends in it is named without the start date.
    std::string short_record_text(const std::string& file, std::string_view record = {}, bool before_start = false) const;

    // True when the whole text record read before the last read stands on more than one line and
    // ends inside its last line, before values that line holds after it: a line of that record may
    // hold fewer values than a record, so that it took the first values of the next one (a file
    // may hold more after a record on its line; this names the cause where the next record fails).
    bool earlier_record_cut_inside_a_line() const { return earlier_cut_inside_; }
    // For such a record (`record`, as for short_record_text) and the one after it (`next`), a
    // console line in the words every series file uses: "ERROR: the record of step 5000 (1994-06-09
    // 00:00) in lines 5000 to 5001 of \"input/p.txt\" ends inside line 5001, which holds more values
    // after it, and the record of step 5001 (1994-06-10 00:00) cannot be taken: a line of the record
    // holds fewer values than a record; its records were read as ... - check the file".
    std::string cut_inside_a_line_text(const std::string& file, std::string_view record, std::string_view next) const;

    // Byte position of the next record, and a return to it (line: the text line read before it).
    long position() const;
    long line() const { return text_.line_number(); }
    bool seek(long position, long line);

    // After a read found a value that is no finite number (BadValue), a console line in the words
    // every series file uses (bad_value_text): the value, `record` (a record of the period, empty
    // for one before the start record), the line or binary record that holds it and the file
    // ("ERROR: value 10 of the record of step 5 (2000-10-01 04:00) in line 9 of \"input/p.txt\": 'abc'
    // cannot be read as a number", "ERROR: value 7 of record 12 of \"input/p.bin\": NaN is not a finite
    // number"); a binary file that cannot be read is named with the record it was to read.
    std::string bad_value_text(const std::string& file, std::string_view record = {}) const;

private:
    ZoneRecordStatus read_binary(RecordDate& date, float* values, int n);

    bool binary_ = false;
    int fd_ = -1;
    long offset_ = 0;  // byte position in the binary file
    long record_bytes_ = 0;  // bytes of a binary record: five dates and n values
    bool binary_ended_ = false;  // a binary read met the end of the file
    int items_ = 0;  // items of a record: five dates and n values
    bool cut_by_slash_ = false;  // the last text record read was cut short by a slash
    RecordSpan whole_;  // where the last whole record read stands
    bool cut_inside_ = false;  // that record stands on several lines and ends inside its last one,
                               // before more values
    RecordSpan earlier_whole_;  // the whole record read before the last read, and whether it was so
    bool earlier_cut_inside_ = false;
    int bad_value_ = 0;  // the value of the last binary record that is no finite number (0: the
                         // file could not be read), its place among the 5 date fields and the values
    bool bad_nan_ = false;  // that value is a NaN (else an infinity)
    OpenFailure open_failure_;
    FreeReader text_;
};

}  // namespace talven
