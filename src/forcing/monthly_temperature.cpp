#include "forcing/monthly_temperature.hpp"

#include <cerrno>
#include <string>

#include "control/console.hpp"
#include "control/file_names.hpp"
#include "control/format.hpp"
#include "control/input_file_names.hpp"
#include "control/model_data.hpp"
#include "control/output_file.hpp"
#include "control/own_output_files.hpp"
#include "forcing/series_dates.hpp"
#include "forcing/zone_record_reader.hpp"
#include "forcing/zone_value_files.hpp"

namespace talven {

namespace {

// "TMMON_calc_" followed by the first and the last month of the period.
std::string table_name() {
    std::string s(MONTHLY_TEMPERATURE_STEM);
    fmt::put_im(s, START_YEAR, 4, 4);
    fmt::put_im(s, START_MONTH, 2, 2);
    s += '-';
    fmt::put_im(s, END_YEAR, 4, 4);
    fmt::put_im(s, END_MONTH, 2, 2);
    s += ".txt";
    return Text50(s).str();
}

// Failure action of the table: the stop of the other errors of the monthly temperatures.
[[noreturn]] void stop_writing_table(const std::string& path) {
    stop_after_lines({free_text("ERROR: cannot write ", path, refusal_reason(errno))});
}

[[noreturn]] void stop_opening(const OpenFailure& why = {}) {
    if (why.cause == OpenFailure::Cause::None) stop_after_lines({free_text("Error opening ", TEMPFILE.padded())});
    stop_after_lines({free_text("Error opening ", TEMPFILE.padded()),
                      free_text("ERROR: \"", input_path(TEMPFILE.str()), "\" (TEMPFILE in ", MET_DEFAULTS_NAME, ") ", why)});
}

[[noreturn]] void stop_reading(const std::string& detail) {
    stop_after_lines({free_text("Error reading ", TEMPFILE.str()), free_text(detail)});
}

[[noreturn]] void stop_without_start(const std::string& detail) {
    stop_after_lines({free_text("start date not found in ", TEMPFILE.str()), free_text(detail)});
}

// Adds the corrected temperatures of every record of the period to the monthly sums (by
// subbasin, zone and month) and counts the records of each month.
void sum_period_records(ZoneRecordReader& reader, Array3<float>& sum, int (&month_count)[13]) {
    float* values = &READDATA_RZV(1);
    RecordDate date;
    bool in_period = false;
    int period_record = 0;  // records of the period read, the start record first
    RecordDate before;      // the date of the record before
    // A line of a text file that the reader does not take (blank lines without end, a line far
    // too long) is refused in the words of the part being read.
    reader.set_line_refusal([&in_period](const FreeReader& r, LineFault fault) {
        if (!in_period) stop_without_start(r.line_fault_text(fault));
        stop_reading(r.line_fault_text(fault));
    });
    StartRecordSearch search;
    for (;;) {
        switch (reader.read(date, values, ZONE_COUNT)) {
            case ZoneRecordStatus::Ok: break;
            case ZoneRecordStatus::End:
                if (in_period) return;  // the means cover the records read so far
                // An empty file is named as such, as the model run names it.
                if (reader.ends_empty())
                    stop_without_start("ERROR: \"" + input_path(TEMPFILE.str()) + "\" (TEMPFILE in " +
                                       std::string(MET_DEFAULTS_NAME) + ") is empty");
                stop_without_start(search.why_missing(input_path(met_file_name(TEMPFILE)), reader.last_record_place()));
            case ZoneRecordStatus::Short:
                stop_reading(reader.short_record_text(input_path(met_file_name(TEMPFILE)),
                                                      in_period ? record_after_words(period_record + 1, before) : "",
                                                      !in_period));
            case ZoneRecordStatus::BadValue:
                stop_reading(reader.bad_value_text("input/" + met_file_name(TEMPFILE),
                                                   in_period ? record_after_words(period_record + 1, before) : ""));
        }
        if (!in_period) {
            switch (search.take(date)) {
                case StartRecordSearch::Verdict::Start: break;
                case StartRecordSearch::Verdict::Before: continue;
                case StartRecordSearch::Verdict::Ended:
                    stop_without_start(
                        search.why_ended(input_path(met_file_name(TEMPFILE)), reader.last_whole_record()));
            }
        }
        // A period holds at most MAXND steps: a file that goes on beyond as many records without
        // the end date (an endless input) is no series of a period.
        if (period_record == MAXND) {
            stop_reading("ERROR: \"" + input_path(met_file_name(TEMPFILE)) + "\" holds more than " + std::to_string(MAXND) +
                         " records from its start record on without the end date, more than the steps of a period");
        }
        // The month of every record of the period indexes the sums; the day, hour and minute are
        // not looked at.
        ++period_record;
        const std::string month_fault = month_fault_text(date.f[1]);
        if (!month_fault.empty()) {
            stop_reading(record_date_fault(record_after_words(period_record, before), input_path(met_file_name(TEMPFILE)),
                                           reader.last_whole_record(), month_fault, reader.layout()));
        }
        before = date;
        in_period = true;
        const int m = date.f[1];
        ++month_count[m];
        for (int k = 1; k <= ZONE_COUNT; ++k) {
            const int NB = NB_NZ(k);
            const int IZ = IZ_NZ(k);
            sum(NB, IZ, m) = (sum(NB, IZ, m) + READDATA_RZV(k)) + TCOR_B(NB, IZ, m);
        }
        if (is_period_end(date)) return;
    }
}

void write_tmmon_table() {
    const std::string name = table_name();
    OutputFile out;
    if (!out.open(output_path(name), false, stop_writing_table)) {
        stop_after_lines({free_text("ERROR: cannot create ", output_path(name), refusal_reason(errno))});
    }
    out.line("TMMONs calculated based on the temperature data of the data period - Parameter TMMON is not used");
    std::string line = "NZ";
    for (int m = 1; m <= 12; ++m) {
        line += " TMMON_";
        fmt::put_im(line, m, 2, 2);
    }
    out.line(line);
    for (int NB = 1; NB <= NB_COUNT; ++NB) {
        for (int IZ = 1; IZ <= IZONE_B(NB); ++IZ) {
            line.clear();
            fmt::put_i(line, NZ_B(NB, IZ), 6);
            for (int m = 1; m <= 12; ++m) fmt::put_f(line, TMMON_B(NB, IZ, m), 10, 2);
            out.line(line);
        }
    }
    out.close();
}

}  // namespace

void compute_tmmon() {
    int month_count[13] = {};
    int ascii_or_bin = 0;
    read_met_defaults(ascii_or_bin);
    const bool binary = ascii_or_bin == 1;

    // The name as written in MetDefaults.txt, in the 50 characters of its setting (a longer name
    // whole, never cut to another file's name).
    const std::string& name = met_file_name(TEMPFILE);
    std::string shown = name;
    if (shown.size() < Text50::length()) shown.append(Text50::length() - shown.size(), ' ');
    if (binary) {
        free_line("open and read binary zone values from ");
        free_line(shown);
        free_line("for TMMon Calculation");
    } else {
        free_line("open and read ASCII zone values from ");
        free_line(name);
    }
    console_line("");

    // A name that is empty (its key not given), longer than its setting or outside input/ opens
    // nothing: "Error opening " with the name, then what is wrong with it.
    const NameFault fault = input_name_fault(name, Text50::length());
    if (fault != NameFault::None)
        stop_after_lines({free_text("Error opening ", shown), met_name_fault_line(TEMPFILE, "TEMPFILE", fault)});

    const int k = first_flat_index_without_zone();
    if (k != 0) {
        stop_after_lines({free_text("ERROR: monthly temperatures cannot be computed: ", flat_zone_fault_text(k))});
    }

    ZoneRecordReader reader;
    if (!reader.open(input_path(name), binary, ZONE_COUNT)) stop_opening(reader.open_failure());

    // The sums are kept apart from TMMON_B, so that a month without records keeps its value from
    // the parameter file.
    Array3<float> sum(Bounds{1, MAXNB}, Bounds{1, MAXIZ}, Bounds{1, 12});
    sum_period_records(reader, sum, month_count);
    reader.close();

    for (int m = 1; m <= 12; ++m) {
        if (month_count[m] == 0) {
            std::string mm;
            fmt::put_im(mm, m, 2, 2);
            free_line("Warning: no temperature data for month ", mm,
                      " in the period - TMMON of the parameter file is kept for it");
            continue;
        }
        const float r = 1.0f / static_cast<float>(month_count[m]);
        for (int NB = 1; NB <= MAXNB; ++NB) {
            for (int IZ = 1; IZ <= MAXIZ; ++IZ) TMMON_B(NB, IZ, m) = sum(NB, IZ, m) * r;
        }
    }

    // Any two 32-bit years differ by a number that 64 bits hold.
    if (static_cast<long long>(END_YEAR) - START_YEAR <= 10) {
        console_line("");
        free_line("!!!!!!!!!!!!!!!! Attention !!!!!!!!!!!!!!!!");
        free_line("-------------------------------------------");
        free_line("Number of years is lower/equal 10 and TMMON is not representative!");
        free_line("-> a restart with the use of parafile values is recommended!");
        free_line("press any button to continue or CTRL + C to abort");
        wait_for_enter();
    }

    console_line("");
    free_line("TMMONs calculated based on the temperature data of the data period:");
    free_line(" start date:", START_YEAR, START_MONTH, START_DAY, START_HOUR, START_MINUTE);
    free_line("   end date:", END_YEAR, END_MONTH, END_DAY, END_HOUR, END_MINUTE);
    free_line("Parameter TMMON is not used");
    console_line("");

    write_tmmon_table();
}

}  // namespace talven
