#pragma once
// A buffered result file (text or raw binary). Lines are written whole; the stop path flushes
// every open file. Closing writes what is buffered and checks the whole write to its end (every
// write, the last flush and the close itself), so a small file on a full disk, whose one write
// happens only at the close, is reported like any other failed write. Once a write to a file has
// failed, nothing more goes into it (not what a later write, a flush or the stop would hand over),
// so the file ends where its write failed: never a gap followed by later lines.
// A file written at the end of a run is written whole under a temporary name beside it and renamed
// into place when it is closed, so that a run killed while it writes leaves the earlier file whole.
// No result file is written through a symbolic link, nor into a named pipe, a device or a socket:
// anything but a regular file in place of a result file is refused.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace talven {

// What a failed write of a file means for the program: the owner chooses it when it opens the
// file. The action gets the path of the file.
using WriteFailure = void (*)(const std::string& path);
// The action is called with errno set to the system's reason (ENOSPC for a full disk).
// Stops the program with status 1: 'ERROR: cannot write the result file "<path>": <reason>'. The
// default.
[[noreturn]] void stop_on_write_failure(const std::string& path);
// ": <the system's reason>" for errno `why`, to follow the words that refuse a result file; empty
// where the refusal has said on a line of its own what stands under the name (ELOOP: a link;
// ENXIO: a named pipe, device or socket; EEXIST: what stands under a temporary name and is left).
// A fault of the way to `path` is said in the program's words, naming the link (way_fault_clause,
// result_path.hpp): EXDEV, a link among its folders that leads out of the folder the file must stay
// in (': the link "output/grid" (to "/elsewhere") leads out of output/'), and
// WAY_LINKS_WITHOUT_END, a loop of links on its way.
std::string refusal_reason(int why, std::string_view path = {});
// 'ERROR: cannot write the result file "<path>": <reason>', the words of a failed write of a
// result file (refusal_reason for errno `why`).
std::string write_failure_line(const std::string& path, int why);
// 'ERROR: cannot create the result file "<path>": <reason>', those of a result file that cannot
// be made.
std::string create_failure_line(const std::string& path, int why);
// Records the file as not written: the program goes on (so that a calibration's result is not
// lost) and ends with status 1 and a closing line naming the file.
void record_write_failure(const std::string& path);

// How a result file reaches its place.
enum class Placement {
    // Emptied when opened and written where it lies as the run goes, so that a reader can follow
    // it (the step files, the monitor file of a calibration).
    InPlace,
    // Written under a temporary name beside it (TEMPORARY_PREFIX and the name, in the same
    // folder) and renamed into place by close() once it is whole: the earlier file stays whole
    // until then. A write that fails, or a stop of the program before the close, removes the
    // temporary file and leaves the earlier file as it was.
    Whole,
};

// Test support: called with the path of a file written whole, after its temporary copy is
// closed and before the rename puts it in place (where a kill leaves the earlier file). Never
// installed by the program itself.
using ReplaceHook = void (*)(const std::string& path);
void set_replace_hook(ReplaceHook hook);

// The temporary files of Whole files still open are removed (the stop path calls it before the
// process ends, so that an error stop leaves no temporary file behind).
void remove_unfinished_files();

// Hands what every open InPlace file has buffered to the system (the stop path calls it before
// it says which steps the files hold) and names, on standard error, each of them whose write has
// failed and whose owner has not been told, in the words of stop_on_write_failure, in the order
// of the failures. True when it named one.
bool flush_result_files();

// The step files of a run, opened together before any is emptied: when one of them cannot be
// opened (too many open files, no room for a new file, a link or a folder in its place), no file
// of an earlier run has been emptied. Opens every path InPlace without emptying it (a new file is
// made); once all are open, asks the system whether each can be cut (a cut to its own length),
// then empties them and keeps them for OutputFile::open of the same path. Else closes them,
// removes the files made here, leaves every other file as it was and returns false with `failed`
// the path that could not be opened (errno says why; a link, named pipe, device or socket is
// refused with its line on standard error). A file that the system will not cut at all (an
// input/output error at the cut to its own length) is given up the same way, named in `failed`,
// before any file is emptied; where the system cuts every file to its length and then cannot
// empty one, the files before it have been emptied. The files emptied that held something are
// handed to the stop's note (note_earlier_files_emptied), which names them where the run stops
// before it has written its first step.
bool open_step_files(const std::vector<std::string>& paths, std::string& failed);

// Test support: the call that cuts a step file (::ftruncate, and again when given nullptr), so
// that a test can make the system's refusal to cut one. Never installed by the program itself.
using TruncateCall = int (*)(int fd, off_t length);
void set_truncate_call(TruncateCall call);

// Whether the Whole file `path` can be made and put in place as things stand, looked at without
// making anything: the refusals of OutputFile::open for it (a link, folder, named pipe, device or
// socket under its name, an earlier file that may not be written, a folder under its temporary
// name, a folder on its way that cannot be opened), each with its line on standard error, and
// false with errno as the open would set it. A run looks at the files it writes at its end before
// it starts, so that it is refused, in the words of the open, before it has computed anything.
bool whole_file_can_be_placed(const std::string& path);

// The temporary name of a Whole file: TEMPORARY_PREFIX before its name, in its folder.
std::string temporary_path(const std::string& path);
// What keeps the Whole file `path` from being written before anything is made: a folder under its
// temporary name, which the open leaves as it is (a file there, what a killed run left, is
// removed). The words that name it ('the folder "output/.talven-new.e.txt" stands under the name
// that the result file "output/e.txt" is written under until it is whole'); empty when there is
// none.
std::string temporary_name_taken(const std::string& path);

// Every result file is opened here (OutputFile, the names asked at the console, the error log):
// a file of output/ in the folder the program locked (after the check that output/ still leads
// there, see output_folder_lock.hpp), any other relative to the working folder, however the path
// is spelled and with no link on its way out of that folder (result_path.hpp). Opens `path` for
// writing with the further `flags` (O_CREAT, O_EXCL, O_TRUNC, O_APPEND) when it is, or becomes, a
// regular file; the open follows no link and never waits (a named pipe without a reader). -1
// otherwise, errno: ELOOP for a symbolic link, EISDIR for a folder, ENXIO for a named pipe, a
// device or a socket (with O_EXCL: EEXIST for whatever stands there), else the system's reason.
// Nothing is written to the console.
int open_regular_file(const std::string& path, int flags);
// "is a named pipe, not a regular file" (a device, a socket), for a message on what stands under
// the name; "is not a regular file" when it is none of them (any more).
std::string not_regular_clause(const std::string& path);

struct FileChannel;

class OutputFile {
public:
    OutputFile() = default;
    // A file still open is closed here, with the check and the failure action of close().
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    OutputFile(OutputFile&& o) noexcept
        : f_(o.f_), channel_(o.channel_), crlf_(o.crlf_), path_(std::move(o.path_)), on_failure_(o.on_failure_),
          whole_(o.whole_) {
        o.f_ = nullptr;
        o.channel_ = nullptr;
    }

    // Creates or truncates the file (`placement` InPlace), or creates its temporary file (Whole).
    // `crlf`: text lines end with CR LF instead of LF. `on_failure`: what a write found failed at
    // close() means. False when the file cannot be made: a symbolic link, named pipe, device or
    // socket in place of the file is refused, with a line on standard error that names it (the
    // caller's words follow); so is a folder, and for a Whole file an earlier file that may not be
    // written, and a folder under its temporary name (named on a line of its own, and left).
    // errno says why (refusal_reason).
    bool open(const std::string& path, bool crlf = false, WriteFailure on_failure = stop_on_write_failure,
              Placement placement = Placement::InPlace);
    // Writes what is buffered and closes the file; a Whole file is then renamed into place. When a
    // write, that flush, the close or the rename failed, the failure action of open() runs (a
    // Whole file's temporary file is removed first, the earlier file left as it was); false when
    // it returns, with errno the system's reason (true when all was written or no file was open).
    bool close();
    // Closes the file without a check and without a report; a Whole file is not put in place (its
    // temporary file is removed, the earlier file left as it was).
    void discard();
    bool is_open() const { return f_ != nullptr; }
    // Hands what is buffered, whole lines, to the system at once (one write of the buffered
    // bytes); false when a write has failed (the owner is told: the stop path does not name the
    // file again). What the system holds survives the end of the
    // process, however it ends. When the buffered lines cannot all be written (file-size limit,
    // full disk), the file is cut back to its length before them and they are dropped, so it
    // still ends with the last line handed over whole.
    bool flush_whole_lines();
    // False once a write has failed.
    bool good() const { return f_ != nullptr && !std::ferror(f_); }
    // The system's reason of the write that failed (ENOSPC for a full disk); 0 while none has
    // failed, and once the file is closed (close() sets errno for its failure action).
    int write_error() const;

    // A text line and its line end.
    void line(std::string_view text);
    // Raw 4-byte values in the machine's byte order (the binary result files are little-endian:
    // the program is built for little-endian machines only).
    void put_int32(std::int32_t v) { std::fwrite(&v, 4, 1, f_); }
    void put_float(float v) { std::fwrite(&v, 4, 1, f_); }

private:
    // Closes the stream and frees its channel; the system's reason of a failed write or close
    // (0: none).
    int close_stream();

    std::FILE* f_ = nullptr;
    FileChannel* channel_ = nullptr;  // where the stream's writes go; owned here
    bool crlf_ = false;
    std::string path_;
    WriteFailure on_failure_ = stop_on_write_failure;
    bool whole_ = false;
};

}  // namespace talven
