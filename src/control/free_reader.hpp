#pragma once
// The one free-form reader of the program: defaults file, parameter file, data and zone-value
// files and console answers.
//
// Rules: items are separated by blanks, tabs, commas, carriage returns or line ends (a run of
// separators counts as one; gives_no_value below is the rule); each read begins on a new line,
// passes over lines without a value and goes on over line ends until every item has a value; the
// rest of the last line read is ignored. A text item ends at the first separator, slash or line end
// unless it is enclosed in apostrophes or double quotes. A slash ends the read and leaves the items
// not yet read unchanged. A carriage return before a line end is no part of the line. Numbers are
// read in the "C" notation; an exponent may be written with E or D.
// A UTF-8 byte-order mark at the start of the input (written by some editors) is passed over.
//
// A line longer than the reader's line limit is no line of any input of the program (a damaged
// file, a binary file, a file with a tail of NUL bytes): it is refused (set_line_refusal), by
// default with a stop that names the input and the line. The read buffer grows by doubling while the line is within the
// limit, so it holds at most about twice the limit (2 MiB for the default 1 MiB). A failure of
// the input itself (a read error of the device) stops the program likewise; it is never taken as
// the end of the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "control/fixed_text.hpp"

namespace talven {

// One target of a free-form read.
struct FreeItem {
    enum class Kind { Int, Float, Double, String, Fixed };
    Kind kind;
    void* target;
    void (*set_text)(void*, std::string_view) = nullptr;
};

inline FreeItem item(std::int32_t& v) { return {FreeItem::Kind::Int, &v}; }
inline FreeItem item(float& v) { return {FreeItem::Kind::Float, &v}; }
inline FreeItem item(double& v) { return {FreeItem::Kind::Double, &v}; }
inline FreeItem item(std::string& v) { return {FreeItem::Kind::String, &v}; }
template <std::size_t N>
FreeItem item(FixedText<N>& v) {
    return {FreeItem::Kind::Fixed, &v,
            [](void* t, std::string_view s) { static_cast<FixedText<N>*>(t)->assign(s); }};
}

enum class ReadStatus {
    Ok,          // every item has a value, or a slash ended the read
    EndOfInput,  // the input ended before every item had a value
    BadItem      // an item could not be read as the number asked for
};

// The first item of a line as the reader takes it, but whole, for a file name that is checked
// before its setting would cut it: quoted text without its quotes (a doubled quote for one, and
// slashes, blanks and commas kept), else everything up to the first blank, tab, comma, slash or
// line end ("a/b.txt" is "a"). Empty for an empty line and for a line whose first item is an
// unquoted slash, which ends the read before any item.
std::string first_item_as_written(std::string_view line);
// True when that first item is unquoted and a slash ends it ("./x.txt" is "." cut at a slash).
bool first_item_cut_at_slash(std::string_view line);
// True when that first item begins with a quote that the line does not close.
bool first_item_quote_left_open(std::string_view line);

// Parses one number from a token; false when the token is not such a number.
bool parse_int(std::string_view token, std::int32_t& v);
bool parse_float(std::string_view token, float& v);
bool parse_double(std::string_view token, double& v);

// True for a token that is a whole number beyond the range of a 32-bit integer ("2147483648",
// "-2147483649"): written as an integer item is, but too large for one.
bool is_whole_number_out_of_range(std::string_view token);

// True when a 64-bit value read from an input can be stored in a 32-bit real: its nearest 32-bit
// value is finite. A value beyond that range (1e39, -1e300) would become an infinity, and such a
// value is refused like a non-finite number token. Values that round to the largest 32-bit
// magnitude (3.4028235e38 and up to half a unit beyond it) are kept.
bool holds_as_float(double v);

// Longest line taken by default: far above any line of the settings files, the parameter file
// (169 columns of numbers of up to 127 characters each take about 22 000 characters), the data
// files and the console answers.
inline constexpr std::size_t DEFAULT_LINE_LIMIT = std::size_t{1} << 20;
// What gives no value, the one rule of every reader: a blank, a tab or a comma (the separators of
// items) and a carriage return (of a line end written as CR LF, or as CR CR LF by a tool that
// wrote CR LF in text mode). A read passes over them as over a separator; a line of nothing but
// them (or an empty line) gives no value: a read passes over it, the counts below take it, and an
// input of nothing else is empty. A slash is no such character: it ends a read.
// The rule itself, on one character (true when it gives no value) or on a vector of characters
// (every bit set in each lane whose character gives no value).
template <class Characters>
constexpr auto no_value_in(Characters c) {
    return (c == ' ') | (c == '\t') | (c == ',') | (c == '\r');
}
// The rule as a mask of character codes: every character that gives no value comes at or before
// LAST_NO_VALUE (the comma) in code order, so digits and letters are told at one compare, the
// others by one bit.
inline constexpr unsigned LAST_NO_VALUE = [] {
    unsigned last = 0;
    for (unsigned c = 0; c < 256; ++c)
        if (no_value_in(static_cast<char>(c))) last = c;
    return last;
}();
static_assert(LAST_NO_VALUE < 64);
inline constexpr std::uint64_t NO_VALUE_MASK = [] {
    std::uint64_t mask = 0;
    for (unsigned c = 0; c <= LAST_NO_VALUE; ++c)
        if (no_value_in(static_cast<char>(c))) mask |= std::uint64_t{1} << c;
    return mask;
}();
inline bool gives_no_value(char c) {
    const unsigned code = static_cast<unsigned char>(c);
    return code <= LAST_NO_VALUE && ((NO_VALUE_MASK >> code) & 1) != 0;
}
// True when the line holds nothing but characters that give no value (an empty line too). Long
// lines are looked at in blocks, at about the speed of the search for a line end.
bool holds_no_value(std::string_view line);
// The position of the first character of `line` that gives a value (a slash or a quote included),
// or npos for a line without a value.
std::size_t first_with_value(std::string_view line);

// Most lines of one input that give no value (wherever the reader meets them: passed over inside
// a read, looked at ahead or taken by the test for an empty input), counted over the whole input:
// a capacity of the program. Far above what a valid file holds (a series of 6 000 000 records
// before its start record, each followed by a blank line, holds 6 000 000).
// Lines that hold values are not counted: a record may spread over as many lines as it has values.
// A line read again after a return to a remembered record is not counted twice.
inline constexpr long LINES_WITHOUT_VALUE = 10'000'000;
// Most characters in the lines of one input that give no value (their line ends, LF or CR LF, not
// included), counted over the whole input with the lines: a capacity of the program. A line
// without a value may be as long as the line limit, so the count of lines alone would let an
// input of 10 000 000 such lines run to 10 TB. Far above what a valid file holds (the series
// above with a blank line of 500 blanks after each record holds 3 000 000 000).
// With both capacities, and the lines without a value passed over at about the speed of the
// search for a line end, an input that is endless in any mix of lines without a value and values
// (a pipe, a device) is refused within seconds (at most 4 GB of such lines are read), or ends at
// the capacity of what its file may hold (rows of the basin, records of the period and of the
// start-record search).
inline constexpr long long CHARACTERS_WITHOUT_VALUE = 4'000'000'000LL;

// A ceiling on the bounds of every reader made after it is set, for a test or a fuzz target whose
// small inputs are to reach them (set_reader_ceiling): each bound a reader starts with or sets
// itself (line_limit_for_items, the parameter file's capacity of lines without a value) is kept
// within it. The program sets none: every reader has the bounds above or its own.
struct ReaderCeiling {
    std::size_t line_limit = std::numeric_limits<std::size_t>::max();
    long lines_without_value = std::numeric_limits<long>::max();
    long long characters_without_value = std::numeric_limits<long long>::max();
};
const ReaderCeiling& reader_ceiling();
void set_reader_ceiling(const ReaderCeiling& ceiling);

// A line that the reader does not take: longer than its line limit, one more line without a value
// than the input's capacity of them, a line without a value whose characters go beyond the
// capacity of them, beyond a bound on the lines of the whole input set by its reader, or (where the
// reader asks for it) the lines of a file that end in a carriage return alone.
enum class LineFault {
    None,
    TooLong,
    NoValueBeyondCapacity,
    NoValueCharactersBeyondCapacity,
    BeyondBound,
    CarriageReturnLineEnds
};

// Line limit for files whose records grow with the basin (one value per zone): 256 characters
// per item, twice the longest number with room for its separators; never below the default.
std::size_t line_limit_for_items(int items);

// Why an input file could not be opened for reading: it does not exist, it is a folder, or the
// system refused it (with the system's error number). Callers decide by the cause; text() is how a
// message says it.
struct OpenFailure {
    enum class Cause { None, Missing, Folder, Unreadable };
    Cause cause = Cause::None;
    int system_error = 0;  // errno of an Unreadable file

    bool missing() const { return cause == Cause::Missing; }
    // "does not exist", "is a folder, not a file", "cannot be opened (Permission denied)"; empty
    // for None.
    std::string text() const;
};

// Opens an input file for reading (descriptor, or -1 with `failure` saying why). A folder is
// refused here, where it is found, so that no reader takes it for an empty file.
int open_input_file(const std::string& path, OpenFailure& failure);

class FreeReader {
public:
    FreeReader() = default;
    // Reads from an open stream (not owned), e.g. standard input; `name` appears in reports. The
    // reader reads the stream's descriptor, in pieces as they arrive (a console answer is taken
    // as soon as its line is complete).
    FreeReader(std::FILE* stream, std::string name);
    ~FreeReader();
    FreeReader(const FreeReader&) = delete;
    FreeReader& operator=(const FreeReader&) = delete;

    // Opens a file for reading; false when it cannot be opened (open_failure() says why).
    bool open(const std::string& path);
    // Why the last open failed.
    const OpenFailure& open_failure() const { return open_failure_; }
    // Reads from the given text (for answers and tests).
    void open_text(std::string_view text, std::string name);
    void close();
    bool is_open() const { return fd_ >= 0 || from_text_; }
    // True when the input is a regular file, whose end a read reaches (not a pipe, device or
    // socket, which may never end, nor the text of open_text).
    bool reads_regular_file() const;
    // Longest line (without its line end) taken from this input; DEFAULT_LINE_LIMIT until set
    // (each bound within reader_ceiling()).
    void set_line_limit(std::size_t characters) { line_limit_ = std::min(characters, reader_ceiling().line_limit); }
    // Most lines without a value in this input, counted from its first line; LINES_WITHOUT_VALUE
    // until set. `holder` ends the refusal's words ("... more than the parameter file holds").
    void set_no_value_bound(long lines, std::string holder) {
        set_no_value_bound(lines);
        no_value_holder_ = std::move(holder);
    }
    void set_no_value_bound(long lines) { no_value_bound_ = std::min(lines, reader_ceiling().lines_without_value); }
    // Most characters in the lines without a value of this input, counted from its first line;
    // CHARACTERS_WITHOUT_VALUE until set.
    void set_no_value_character_bound(long long characters) {
        no_value_character_bound_ = std::min(characters, reader_ceiling().characters_without_value);
    }
    long long no_value_character_bound() const { return no_value_character_bound_; }
    // Most lines taken from this input, counted from its first line, for an input whose layout
    // fixes its lines (the zones-for-cells file; the console moves it on per answer from
    // line_number()); `holder` ends the refusal's words ("... more lines than a key file holds").
    // No such bound until set.
    void set_line_bound(long lines, std::string holder) {
        line_bound_ = lines;
        bound_holder_ = std::move(holder);
    }
    void set_line_bound(long lines) { line_bound_ = lines; }
    // The bound of a file whose length its layout does not fix: a regular file is read to its end,
    // however many lines it holds; an input that may never end (a named pipe, a device) is held to
    // `lines` lines, as set_line_bound. For an open input.
    void bound_lines_unless_regular_file(long lines, std::string holder) {
        if (!reads_regular_file()) set_line_bound(lines, std::move(holder));
    }
    // The one way an input refuses a line it does not take (too long, one line without a value
    // too many or too long for the characters left of their capacity, beyond its line bound).
    // Without a refusal set, the program stops with line_fault_text. A reader that refuses its
    // input in its own terms (an error number of its file, a menu shown again) sets one, which
    // words the fault with line_fault_text or line_fault_words: it may stop the program, throw to
    // its own caller, or return; when it returns, the reads of this input end there as at the end
    // of the input, and line_fault() tells the caller why. Kept over open/close.
    using LineRefusal = std::function<void(const FreeReader&, LineFault)>;
    void set_line_refusal(LineRefusal refuse) { refusal_ = std::move(refuse); }
    // For a series file: lines that end in a carriage return alone (no line feed), as an old
    // editor writes them, make the whole file one line, whose first record alone would be read.
    // Such a line (one without a line feed after it, or longer than the line limit, that holds a
    // carriage return with a value after it) is refused (LineFault::CarriageReturnLineEnds), never
    // read as one line. Kept over open/close.
    void refuse_carriage_return_line_ends() { refuse_lone_returns_ = true; }
    // A line said first when the system refuses a read of this input (an input/output error), in
    // the words of the file's own failure; the reader's line that names the input and the system's
    // reason follows it. None until set. Kept over open/close.
    void set_read_failure_line(std::string line) { read_failure_line_ = std::move(line); }
    // The fault that ended the reads of this input (None while none did); reset by open.
    LineFault line_fault() const { return line_fault_; }
    // The one wording of a line not taken: the line it concerns and what is wrong, without the
    // input's name ("the line is longer than 1048576 characters, far longer than any line of
    // this input"), for a refusal that names the input and the line in its own layout.
    struct FaultWords {
        long line = 0;
        std::string what;
    };
    FaultWords line_fault_words(LineFault fault) const;
    // The same as one console line naming the input ("ERROR: line 12 of \"input/x.txt\": ... -
    // check the file"): the plain stop, and the line a refusal adds under its own heading.
    std::string line_fault_text(LineFault fault) const;

    // One free-form read of the given items.
    ReadStatus read(std::initializer_list<FreeItem> items);
    ReadStatus read(std::span<const FreeItem> items);
    // One free-form read of n 32-bit reals into consecutive elements.
    ReadStatus read_floats(float* first, int n);
    // The same, each number stored as a 32-bit real stores it: an unquoted NaN ("nan", "-nan") as a
    // NaN, a number beyond the range of a 32-bit real ("inf", "1e39", "-Infinity") as the infinity
    // of its sign; for the one input that takes such values and judges them after the read (the
    // cell table of the zones-for-cells file).
    ReadStatus read_floats_as_stored(float* first, int n);
    // One free-form read of n 64-bit reals into consecutive elements.
    ReadStatus read_doubles(double* first, int n);
    // Reads the next whole line (carriage return removed); false at the end of the input.
    bool read_line(std::string& line);
    // One free-form read of a record: ni 32-bit integers, then nr 32-bit reals, each into
    // consecutive elements (for dated records such as "year month day hour minute v1 .. vn").
    ReadStatus read_record(std::int32_t* ints, int ni, float* reals, int nr);
    // Number of items that received a value in the last read (tells a clean end of input from a
    // record cut short by it).
    int items_read() const { return items_read_; }
    // Line in which the last read took its first item (0 when it took none): with line_number(),
    // the lines over which a record stands.
    long first_item_line() const { return items_read_ > 0 ? first_item_line_ : 0; }
    // True when the last read took its last item before the end of its line and the rest of that
    // line holds more items, which the read leaves unread (not a slash, which ends what a line holds).
    bool rest_of_line_holds_value() const { return rest_holds_value_; }
    // True when the next line exists and holds nothing but separators: a read would pass over it
    // and take its items from the lines after it (for a key file, the next key). The next read
    // still begins at that line.
    bool next_line_is_blank();
    // The next whole line as read_line gives it, without taking it: the next read still begins at
    // that line (on every input, a pipe included). False, with `line` empty, at the end of the input.
    bool peek_line(std::string& line);
    // Byte position of the next line to be read, and a return to such a position (with the line
    // number that belongs to it); for readers that remember where a record begins. The return to
    // the start of the line just read always succeeds; any other needs an input that can seek (a
    // regular file) and is false where it cannot be made.
    long tell() const;
    bool seek(long position, long line_number);

    // Number of the last line read (1 = first line).
    long line_number() const { return line_no_; }
    // The one test of an empty input: true when the input holds nothing but lines without a value
    // (holds_no_value; after a byte-order mark at its start, if any), as a file of zero bytes holds
    // nothing. For a reader about to refuse its input, where a read met the end of the input or a
    // blank line stood where the layout has text: it reads on over the lines without a value
    // (taking them, so they are counted) and is false at the first line that holds more, and when
    // the reads ended at a line not taken (a refusal that returned).
    bool ends_empty();
    const std::string& name() const { return name_; }
    // Description of the last failure ("line 12: 'abc' cannot be read as a number"; "line 12,
    // value 7: ..." when the read asked for more than one item).
    const std::string& error_text() const { return error_; }
    // Text of the item that the last read could not take (empty when none); its position in the
    // read is items_read() + 1. item_error() says what is wrong with it, without line and
    // position: "'1e39' is not a finite number within the range of its value" for a number beyond
    // the range of a 32-bit real (or no finite number), "'2147483648' is not a whole number within
    // the range of its value" for a whole number beyond the range of a 32-bit integer asked for,
    // else "'abc' cannot be read as a number".
    const std::string& bad_item() const { return bad_item_; }
    const std::string& item_error() const { return item_error_; }

private:
    // One free-form read of n items: assign(k, token, quoted) takes item k, false when it cannot;
    // whole(k) is true when item k is a 32-bit integer (for the words of a refused item).
    template <class Assign, class Whole>
    ReadStatus read_items(int n, Assign&& assign, Whole&& whole);
    // Reads the next line into the kept buffer; `line` (line end and carriage return removed)
    // stays valid until the next line is read.
    bool next_line(std::string_view& line);
    // The counts of lines without a value and of their characters, for a line without a value of
    // `characters` characters; false (the line stays untaken) when it goes beyond a capacity and
    // is refused.
    bool count_line_without_value(std::size_t characters);
    // Appends what the input holds next to the buffer (at most its free room); the number of
    // bytes, 0 at the end of the input. A failure of the input stops the program.
    std::size_t fill_buffer();
    void reset_buffer() { begin_ = end_ = scan_ = 0; }
    // A line not taken: the refusal, or the plain stop; false (the reads end) when the refusal returns.
    bool refuse_line(LineFault fault);
    // True when lone carriage returns are refused and the bytes [first, stop) of the buffer, which
    // no line feed ends, hold a carriage return with a value after it.
    bool holds_lone_return(std::size_t first, std::size_t stop) const;

    int fd_ = -1;            // input descriptor (-1: none, or the text of open_text)
    bool owned_ = false;     // the descriptor was opened here and is closed here
    bool from_text_ = false; // the input is text_
    std::size_t text_pos_ = 0;  // next byte of text_ to go into the buffer
    std::string name_;
    OpenFailure open_failure_;
    std::string text_;  // backing store of open_text
    long line_no_ = 0;
    bool ended_ = false;     // a line was asked for at the end of the input
    bool text_met_ = false;  // a line that is no line without a value has been taken
    bool without_value_ = false;  // the line last given by next_line holds no value
    long position_ = 0;  // bytes taken from the input since it was opened (or since the last seek)
    std::size_t line_limit_ = std::min(DEFAULT_LINE_LIMIT, reader_ceiling().line_limit);
    long line_bound_ = std::numeric_limits<long>::max();
    std::string bound_holder_ = "the program reads from this input";
    long no_value_bound_ = std::min(LINES_WITHOUT_VALUE, reader_ceiling().lines_without_value);
    std::string no_value_holder_ = "the program takes from one input";
    long long no_value_character_bound_ = std::min(CHARACTERS_WITHOUT_VALUE, reader_ceiling().characters_without_value);
    // Lines without a value and their characters counted so far, and the number of the last line
    // counted: a line met again (looked at ahead, or read again after a return to a remembered
    // record) counts once.
    long no_value_lines_ = 0;
    long long no_value_characters_ = 0;
    long counted_through_ = 0;
    LineFault line_fault_ = LineFault::None;
    LineRefusal refusal_;
    bool refuse_lone_returns_ = false;  // refuse_carriage_return_line_ends()
    std::string read_failure_line_;     // set_read_failure_line()
    int items_read_ = 0;
    long first_item_line_ = 0;  // the line of the last read's first item, while items_read_ > 0
    std::string error_;
    std::string bad_item_;
    std::string item_error_;
    bool rest_holds_value_ = false;
    std::string quoted_;  // text of the last quoted item, kept between items
    // Bytes read ahead from the input: [begin_, end_) not yet taken as lines; scan_ is where the
    // search for the next line end goes on. Grown by doubling while a line is within the limit (to
    // at most about twice the limit) and kept.
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::size_t scan_ = 0;
};

}  // namespace talven
