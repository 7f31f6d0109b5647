#pragma once
// The one reader of the key files, input/defaults.txt and input/MetDefaults.txt: a setting is a
// key line, whose first item names the key, and the value line after it. Lines whose first item is
// no key (comments) are passed over; blank lines are passed over as the free-form reader does. A
// key given twice takes the value of its last key line.
//
// Only the first KEY_LINES_LOOKED_AT lines that are not blank are looked at for a key (the value
// lines of the keys taken do not count); the rest of the file is read only to say whether it holds
// a key line that was never reached. A file that ends before the value of a key is read to its
// end likewise. Either is said in one warning line; the keys concerned are not taken.
//
// A regular file is read to its end whatever its length. Any other input (a named pipe, a device,
// which may never end) is bounded: more than KEY_FILE_LINES lines, blank and comment lines
// included, is refused at the line after them.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "control/free_reader.hpp"

namespace talven {

inline constexpr int KEY_LINES_LOOKED_AT = 200;
inline constexpr long KEY_FILE_LINES = 10000;

// The number of the first of `keys` that the key text begins with (PRECFILE_X names PRECFILE);
// -1 for none.
int key_by_beginning(std::string_view key_text, std::span<const std::string_view> keys);

// What one key file is: its keys and how its values are read and taken, in the words of its caller.
struct KeyFile {
    // The file as its messages name it ("\"defaults.txt\"", "MetDefaults.txt").
    std::string_view shown_name;
    // The key names by number.
    std::span<const std::string_view> keys;
    // The number of the key that the first item of a line names (in its 15 characters, padded
    // with blanks); -1 for none.
    std::function<int(std::string_view key_text)> match;
    // Reads the value of a key from the value line on (a free-form read into its setting).
    std::function<ReadStatus(FreeReader& in, int key)> read_value;
    // A key whose value has been read, with its value line as written (for a file name).
    std::function<void(int key, const std::string& value_line)> take;
    // Stops the program with the file's numbered error, `line` among the lines its errors write.
    // Never returns.
    void (*refuse)(const std::string& line);
    // Whether a key names a file: its value line must close every quote it opens (none when empty).
    std::function<bool(int key)> names_file;
};

struct KeyFileEnd {
    bool key_line = false;     // a key line was found, whether or not its value could be read
    bool keys_unread = false;  // a key line stands beyond the lines looked at (a key not given may be there)
    int cut_key = -1;          // the key whose value the file ends before; -1 for none
    long cut_key_line = 0;     // the line of that key
    std::string warning;       // a console line naming a key that was not taken; empty when none
};

// " on the first 200 lines, where keys are looked for; it may stand beyond them", `who` in place
// of "it": said of a key not found where a key line stands beyond the lines looked at.
std::string beyond_lines_looked_at_words(std::string_view who);
// "ERROR: <file> gives no value of the key K", with those words when a key line stands beyond the
// lines looked at (`keys_unread`).
std::string key_not_given_text(std::string_view shown_name, std::string_view key, bool keys_unread);
// The line that stops the program for a key the file does not give, in place of the warning (a
// stop writes its own lines first and then at most one line of the program): the file ends before
// the value of the key (the key of `end.cut_key`), or gives no value of it as above.
std::string key_not_given_text(const KeyFile& file, const KeyFileEnd& end, int key);

// Reads the open key file to its end (or to the first KEY_LINES_LOOKED_AT key lines and then to
// its end). The value line of a key is the first line after the key line that is not blank (a key
// line directly after another is thus the value of the first). A file name whose quote is left
// open on its value line and an input that is no regular file beyond KEY_FILE_LINES are refused with the file's error; a
// value that is not a number where one is expected stops with the read error, which names the key,
// its line and the line the value was read from (a key line there: the key has no value).
KeyFileEnd read_key_file(FreeReader& in, const KeyFile& file);

}  // namespace talven
