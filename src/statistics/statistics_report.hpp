#pragma once
// Statistics table on the console and in the statistics file.

namespace talven {

void print_statistics();
void write_statistics_file();

}  // namespace talven
