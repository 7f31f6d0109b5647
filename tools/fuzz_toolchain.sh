#!/usr/bin/env bash
# Whether clang++ can build the fuzz targets: it is installed and links a libFuzzer target with
# the sanitizers of the fuzz build (libFuzzer's runtime comes in a package of its own, such as
# libclang-rt-dev, and clang++ works without it). Silent with exit status 0 when it can; otherwise
# the reason on standard output and exit status 1.
# Usage: tools/fuzz_toolchain.sh
set -uo pipefail
if ! command -v clang++ > /dev/null 2>&1; then
  echo "clang++ is not installed"
  exit 1
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
  'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' > "$dir/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$dir/probe.cpp" -o "$dir/probe" > "$dir/log" 2>&1; then
  first=$(grep -m 1 -iE "cannot find|error" "$dir/log" || head -n 1 "$dir/log")
  echo "clang++ cannot link a libFuzzer target with the sanitizers (is libFuzzer's runtime, e.g. libclang-rt-dev, installed?): $first"
  exit 1
fi
