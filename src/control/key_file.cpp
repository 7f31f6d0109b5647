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

// After a read that met the end of the file: a file that goes on beyond its bound is refused.
void check_line_bound(const FreeReader& in, const KeyFile& file) {
    if (!in.beyond_line_bound()) return;
    refuse(file, free_text("ERROR: ", file.shown_name, " has more than ", std::to_string(KEY_FILE_LINES),
                           " lines, more than a key file may hold"));
}

// The first item of the next line that is not blank, in the 15 characters of a key, cleared first
// so that a line that begins with a slash names no key. False at the end of the file.
bool read_key_text(FreeReader& in, const KeyFile& file, FixedText<15>& key_text) {
    key_text = FixedText<15>();
    if (in.read({item(key_text)}) == ReadStatus::Ok) return true;
    check_line_bound(in, file);
    return false;
}

// The rest of a file after the lines looked at: the first key line in it, if any, is named.
std::string unread_key_warning(FreeReader& in, const KeyFile& file) {
    std::string warning;
    FixedText<15> key_text;
    while (read_key_text(in, file, key_text)) {
        const int key = file.match(key_text.padded());
        if (key < 0 || !warning.empty()) continue;
        warning = free_text("Warning: the key ", key_name(file, key), " on line ", std::to_string(in.line_number()),
                            " of ", file.shown_name, " is not read: keys are looked for on the first ",
                            std::to_string(KEY_LINES_LOOKED_AT), " lines only (blank lines and value lines not counted)");
    }
    return warning;
}

}  // namespace

int key_by_beginning(std::string_view key_text, std::span<const std::string_view> keys) {
    for (std::size_t n = 0; n < keys.size(); ++n) {
        if (key_text.substr(0, keys[n].size()) == keys[n]) return static_cast<int>(n);
    }
    return -1;
}

KeyFileEnd read_key_file(FreeReader& in, const KeyFile& file) {
    in.set_line_bound(KEY_FILE_LINES);
    // A line beyond the bound ends the reads; the file is refused below in its own words. A line
    // far too long stops as in every input.
    in.end_reads_at_line_bound();
    KeyFileEnd end;
    for (int looked_at = 0; looked_at < KEY_LINES_LOOKED_AT; ++looked_at) {
        FixedText<15> key_text;
        if (!read_key_text(in, file, key_text)) return end;
        const int key = file.match(key_text.padded());
        if (key < 0) continue;
        end.key_line = true;
        const long key_line = in.line_number();
        // An empty value line would make the read take the next key line as the value.
        if (in.next_line_is_blank()) {
            refuse(file, free_text("ERROR: the value line of ", key_name(file, key), " in ", file.shown_name, " is empty"));
        }
        std::string value_line;
        in.peek_line(value_line);
        if (file.names_file && file.names_file(key) && first_item_quote_left_open(value_line)) {
            refuse(file, free_text("ERROR: the file name of ", key_name(file, key), " in ", file.shown_name, " ",
                                   OPEN_QUOTE_TEXT));
        }
        const ReadStatus st = file.read_value(in, key);
        if (st == ReadStatus::BadItem) stop_with_read_error(in);
        if (st == ReadStatus::EndOfInput) {
            check_line_bound(in, file);  // a value may go on over line ends, blank ones too
            end.warning = free_text("Warning: ", file.shown_name, " ends before the value of the key ",
                                    key_name(file, key), " on line ", std::to_string(key_line));
            return end;
        }
        file.take(key, value_line);
    }
    end.warning = unread_key_warning(in, file);
    end.keys_unread = !end.warning.empty();
    return end;
}

}  // namespace talven
