# Two entry points on a fresh machine: `make example` and `make test`.
BUILD      ?= build
BUILD_SAN  ?= build-check
JOBS       ?= $(shell nproc)

.PHONY: all build test test-release test-checked example calibrate bench clean

all: build

build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)

test: test-release test-checked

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

example: build
	bash tools/run_example.sh $(BUILD)/talven

# DDS calibration of the example basin (about a thousand model runs).
calibrate: build
	bash tools/run_calibration.sh $(BUILD)/talven

# Every benchmark, then one summary line per model-run case.
bench: build
	$(BUILD)/talven_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json
	python3 tools/bench_summary.py $(BUILD)/bench.json

clean:
	rm -rf $(BUILD) $(BUILD_SAN)
