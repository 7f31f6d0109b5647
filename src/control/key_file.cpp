#include "control/key_file.hpp"

#include "control/console.hpp"
#include "control/file_names.hpp"
#include "control/fixed_text.hpp"
#include "control/stop.hpp"

namespace talven {

namespace {

[[noreturn]] void refuse(const KeyFile& file, const std::string& line) {
    file.refuse(line);
    stop_program(1);  // a refusal never returns
}

std::string_view key_name(const KeyFile& file, int key) { return file.keys[static_cast<std::size_t>(key)]; }

// The first item of the next line that is not blank, in the 15 characters of a key, cleared first
// so that a line that begins with a slash names no key. False at the end of the file.
bool read_key_text(FreeReader& in, FixedText<15>& key_text) {
    key_text = FixedText<15>();
    return in.read({item(key_text)}) == ReadStatus::Ok;
}

// A value that cannot be read as its number ends the program with the read error, naming the key
// whose value it is (its key line) and the line it was read from. A key line standing there means
// that the key before it has no value, or a value cut short (a date of fewer than five numbers):
// said so, with the key found in its place.
[[noreturn]] void stop_with_value_error(const FreeReader& in, const KeyFile& file, int key, long key_line) {
    const FixedText<15> in_place(in.bad_item());
    const int other = file.match(in_place.padded());
    const std::string head = "ERROR: cannot read \"" + in.name() + "\": ";
    const std::string of_key = std::string(key_name(file, key)) + " on line " + std::to_string(key_line);
    if (other >= 0) {
        const std::string found = std::to_string(in.line_number()) + ", where ";
        const std::string what = in.items_read() == 0
                                     ? "the key " + of_key + " has no value: line " + found + "its value is read,"
                                     : "the value of the key " + of_key + " is cut short: line " + found + "it is read on,";
        stop_with_message(head + what + " holds the key " + std::string(key_name(file, other)));
    }
    stop_with_message(head + "the value of the key " + of_key + ": " + in.error_text());
}

// The rest of a file after the lines looked at: the first key line in it, if any, is named.
std::string unread_key_warning(FreeReader& in, const KeyFile& file) {
    std::string warning;
    FixedText<15> key_text;
    while (read_key_text(in, key_text)) {
        const int key = file.match(key_text.padded());
        if (key < 0 || !warning.empty()) continue;
        warning = free_text("Warning: the key ", key_name(file, key), " on line ", std::to_string(in.line_number()),
                            " of ", file.shown_name, " is not read: keys are looked for on the first ",
                            std::to_string(KEY_LINES_LOOKED_AT), " lines only (blank lines and value lines not counted)");
    }
    return warning;
}

// "... ends before the value of the key DATE on line 2": of a warning, or of the line of a stop.
std::string ends_before_value_words(const KeyFile& file, int key, long key_line) {
    return std::string(file.shown_name) + " ends before the value of the key " + std::string(key_name(file, key)) +
           " on line " + std::to_string(key_line);
}

}  // namespace

std::string beyond_lines_looked_at_words(std::string_view who) {
    return " on the first " + std::to_string(KEY_LINES_LOOKED_AT) + " lines, where keys are looked for; " +
           std::string(who) + " may stand beyond them";
}

std::string key_not_given_text(std::string_view shown_name, std::string_view key, bool keys_unread) {
    return free_text("ERROR: ", shown_name, " gives no value of the key ", key,
                     keys_unread ? beyond_lines_looked_at_words("it") : "");
}

std::string key_not_given_text(const KeyFile& file, const KeyFileEnd& end, int key) {
    if (key == end.cut_key) return free_text("ERROR: ", ends_before_value_words(file, key, end.cut_key_line));
    return key_not_given_text(file.shown_name, key_name(file, key), end.keys_unread);
}

int key_by_beginning(std::string_view key_text, std::span<const std::string_view> keys) {
    for (std::size_t n = 0; n < keys.size(); ++n) {
        if (key_text.substr(0, keys[n].size()) == keys[n]) return static_cast<int>(n);
    }
    return -1;
}

KeyFileEnd read_key_file(FreeReader& in, const KeyFile& file) {
    // The lines of a key file are its keys, their values and comment lines. A regular file is read
    // to its end, however many lines it holds; an input that may never end (a named pipe, a
    // device) is held to a bound on its lines. A line far too long or blank lines without end
    // are refused with the file's error either way.
    in.bound_lines_unless_regular_file(KEY_FILE_LINES, "a key file holds");
    in.set_line_refusal([refuse = file.refuse](const FreeReader& r, LineFault fault) {
        refuse(free_text(r.line_fault_text(fault)));
    });
    KeyFileEnd end;
    for (int looked_at = 0; looked_at < KEY_LINES_LOOKED_AT; ++looked_at) {
        FixedText<15> key_text;
        if (!read_key_text(in, key_text)) return end;
        const int key = file.match(key_text.padded());
        if (key < 0) continue;
        end.key_line = true;
        const long key_line = in.line_number();
        // The value stands on the first line after the key line that holds one: empty lines between
        // them are passed over, as the free-form read passes over them, so that the name recorded
        // and the quote tested are those of the line the value is read from.
        std::string value_line;
        while (in.next_line_is_blank()) in.read_line(value_line);
        in.peek_line(value_line);
        if (file.names_file && file.names_file(key) && first_item_quote_left_open(value_line)) {
            refuse(file, free_text("ERROR: the file name of ", key_name(file, key), " in ", file.shown_name, " ",
                                   OPEN_QUOTE_TEXT));
        }
        const ReadStatus st = file.read_value(in, key);
        if (st == ReadStatus::BadItem) stop_with_value_error(in, file, key, key_line);
        if (st == ReadStatus::EndOfInput) {
            end.cut_key = key;
            end.cut_key_line = key_line;
            end.warning = free_text("Warning: ", ends_before_value_words(file, key, key_line));
            return end;
        }
        file.take(key, value_line);
    }
    end.warning = unread_key_warning(in, file);
    end.keys_unread = !end.warning.empty();
    return end;
}

}  // namespace talven
