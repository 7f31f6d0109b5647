# Two entry points on a fresh machine: `make example` and `make test`.
BUILD      ?= build
BUILD_SAN  ?= build-check
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS = free_reader parameter_file state_file zones_for_cells
JOBS       ?= $(shell nproc)

.PHONY: all build program test test-release test-checked test-fuzz fuzz fuzz-build example calibrate bench clean

all: build

# Everything: the program, the tests and the benchmarks.
build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

# The program alone (the example and the calibration need nothing else).
program:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS) --target talven

test: test-release test-checked test-fuzz

# Tests run side by side, so waiting OpenMP threads sleep instead of spinning (results do not
# depend on it).

test-release: build
	cd $(BUILD) && OMP_WAIT_POLICY=passive ctest --output-on-failure -j $(JOBS)

# Tests again with AddressSanitizer, UndefinedBehaviorSanitizer and checked array indices.
test-checked:
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	      -DTALVEN_SANITIZE=ON -DTALVEN_CHECK_BOUNDS=ON -DTALVEN_BENCH=OFF
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && OMP_WAIT_POLICY=passive ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

# Fuzz targets of the readers (clang with libFuzzer, sanitizers and checked indices) and the
# allocation test of the model arrays with clang's sanitizer; skipped where clang is missing.
fuzz-build:
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTALVEN_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS)

# Every target for FUZZ_SECONDS (default 10 minutes) from the committed corpus; new inputs are
# kept in $(BUILD_FUZZ)/corpus, findings in $(BUILD_FUZZ)/findings. The paths are absolute: the
# targets work in a scratch folder of their own. First the allocation test of the model arrays
# under clang's sanitizer.
fuzz: fuzz-build
	ASAN_OPTIONS=detect_leaks=0 $(BUILD_FUZZ)/zero_pages_tests
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(BUILD_FUZZ)/corpus/$$t $(BUILD_FUZZ)/findings/$$t; \
	  echo "fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_leaks=0 OMP_NUM_THREADS=1 $(BUILD_FUZZ)/$${t}_fuzz \
	    $(abspath $(BUILD_FUZZ))/corpus/$$t $(CURDIR)/tests/fuzz/corpus/$$t \
	    -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -artifact_prefix=$(abspath $(BUILD_FUZZ))/findings/$$t/ \
	    -print_final_stats=1 2>&1 | grep -E "^(stat::number_of_executed_units|==|SUMMARY|ERROR)" || true; \
	  if ls $(BUILD_FUZZ)/findings/$$t/crash-* $(BUILD_FUZZ)/findings/$$t/timeout-* >/dev/null 2>&1; then \
	    echo "finding in $$t: $(BUILD_FUZZ)/findings/$$t"; exit 1; fi; \
	done

# In make test: each target briefly from the committed corpus, so the targets keep building and
# running.
test-fuzz:
	@if command -v clang++ >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory fuzz FUZZ_SECONDS=10; \
	else \
	  echo "fuzz targets skipped: clang++ is not installed"; \
	fi

example: program
	bash tools/run_example.sh $(BUILD)/talven

# DDS calibration of the example basin (about a thousand model runs).
calibrate: program
	bash tools/run_calibration.sh $(BUILD)/talven

# Every benchmark, then one summary line per model-run case.
bench: build
	$(BUILD)/talven_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json
	python3 tools/bench_summary.py $(BUILD)/bench.json

clean:
	rm -rf $(BUILD) $(BUILD_SAN) $(BUILD_FUZZ)
