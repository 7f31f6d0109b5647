# Two entry points on a fresh machine: `make example` and `make test`.
BUILD      ?= build
# The program alone, for `make example` and `make calibrate`: a folder of its own, so that they
# never switch the full build of `make build` and `make test` to the program alone, not even while
# that one builds.
BUILD_PROGRAM ?= build-program
BUILD_SAN  ?= build-check
BUILD_FUZZ ?= build-fuzz
# The program built for 64-bit ARM (aarch64) with the cross compiler, for the ARM step of make test.
BUILD_ARM  ?= build-arm
# FUZZ_SECONDS and FUZZ_TARGETS come from the make command line, else from the environment, else
# these defaults. The fuzz targets are the sources tests/fuzz/<target>_fuzz.cpp (the build makes one
# target of each, tools/run_fuzz.sh checks the names against them); by default every one of them.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS ?= $(sort $(patsubst tests/fuzz/%_fuzz.cpp,%,$(wildcard tests/fuzz/*_fuzz.cpp)))
# The number of jobs of a build: by default the processors; a whole number, checked below.
ifeq ($(origin JOBS),undefined)
  JOBS := $(shell nproc)
endif
# ON: a warning of the compiler in the project's own code fails the release build and the checked
# build (.ci/run sets it, for g++); OFF (the default) for every other build, as another compiler
# may warn where that one does not. ON or OFF only, refused otherwise as the Makefile is read.
TALVEN_WERROR ?= OFF
ifneq ($(value TALVEN_WERROR),ON)
  ifneq ($(value TALVEN_WERROR),OFF)
    $(error TALVEN_WERROR='$(value TALVEN_WERROR)' is neither ON nor OFF)
  endif
endif

# The build folders. `make clean` removes them whole (rm -rf), every other target writes into the
# build folders it uses or runs what was built there. tools/build_folder.sh decides which names
# are taken: a name of letters, digits and `. _ - / +` only, not beginning with `-`, with `..` only
# at its start, not ending in `/.` (which rm refuses to remove), no longer than the system takes
# (in the whole name, also with the current folder's path before it, and in each part), for a folder that is absent, empty, or a build folder that
# cmake made for this source tree in that very folder (its CMakeCache.txt names both). Any other -
# an empty name, one with a blank, `*`, `;`, `$` or a quote, `bx/.`, the sources, `.git`, this tree
# or a folder above it, a folder that holds files, a build folder of another tree - is refused,
# naming the variable, the name and why, with exit status 2, before anything is removed or written.
#
# Each name is checked where it is used: every command of the targets below that names a build
# folder runs through that script, which reads the folder's name from the environment (make exports
# the five variables to its commands, with the value make gives that very command, a value set for
# one target alone included), checks it, and only then runs the command with the name in place of
# {BUILD}, {BUILD_PROGRAM}, {BUILD_SAN}, {BUILD_FUZZ} or {BUILD_ARM}. From make to the command no
# shell reads the name: what is checked is what the command gets. What make makes of a value comes
# first: a value written in make's own text (a value for one target alone given with --eval,
# MAKECMDGOALS or another variable set by hand) is expanded by make before any check, so that a
# `$(shell ...)` in it runs, also under -n and -q, and `a$b` reaches the check as `a` followed by
# the value of b. Those lines begin with `+`, so that make runs them also where it only lists the
# commands (-n) or asks whether a target is up to date (-q): the script then checks the folders and,
# under -n, lists the command with the names in place and, under -q, ends with status 1, which make
# takes for "not up to date" (a target with a command to run is not); it runs the command only in a
# real run. So `make -n` refuses the names that `make` would, as make gives them to the commands,
# and `make -q` those that the first command it comes to checks (make stops at its answer).
# Each such command also checks every folder of the goals make was given (BUILD_FOLDERS_OF_GOALS),
# with the values it gets, so that the first command of `make test` refuses a fuzz folder set for
# the goal alone before the release build begins.
BUILD_FOLDERS := BUILD BUILD_PROGRAM BUILD_SAN BUILD_FUZZ BUILD_ARM
export BUILD BUILD_PROGRAM BUILD_SAN BUILD_FUZZ BUILD_ARM
IN_BUILD_FOLDERS = +@sh tools/build_folder.sh
# The folders each target uses (the default target is build):
FOLDERS_all := BUILD
FOLDERS_build := BUILD
FOLDERS_test-release := BUILD
FOLDERS_bench := BUILD
FOLDERS_program := BUILD_PROGRAM
FOLDERS_example := BUILD_PROGRAM
FOLDERS_calibrate := BUILD_PROGRAM
FOLDERS_test-checked := BUILD_SAN
FOLDERS_fuzz-build := BUILD_FUZZ
FOLDERS_fuzz := BUILD_FUZZ
FOLDERS_test-fuzz := BUILD_FUZZ
FOLDERS_arm-build := BUILD_ARM
FOLDERS_test-arm := BUILD BUILD_ARM
FOLDERS_test := BUILD BUILD_SAN BUILD_FUZZ BUILD_ARM
FOLDERS_clean := $(BUILD_FOLDERS)
BUILD_FOLDERS_OF_GOALS := $(sort $(foreach goal,$(or $(MAKECMDGOALS),all),$(FOLDERS_$(goal))))
export BUILD_FOLDERS_OF_GOALS

# And once as the Makefile is read, before any command of any target runs: the characters of each
# of the five names, as given (make's `value`, before make expands a `$` in it, which could run a
# command of make's own), and the folders of the goals given. The name goes to the script as one
# argument in single quotes, each quote in it written as '\'' and each line break as a blank
# (make's shell function would drop it; either is refused as a blank). A refusal ends make with
# the script's line; a check that cannot run refuses as well.
define LINE_BREAK


endef
given_check = $(shell sh tools/build_folder.sh --given $(1) \
  '$(subst $(LINE_BREAK), ,$(subst ','\'',$(value $(1))))' \
  $(if $(filter $(1),$(BUILD_FOLDERS_OF_GOALS)),--folder) 2>&1)
# Stops with the answer $(2) of the check of variable $(1) unless it was taken (nothing said, 0).
refuse_unless_taken = $(if $(or $(2),$(filter-out 0,$(.SHELLSTATUS))),\
  $(error $(or $(2),the build folder $(1)='$(value $(1))' could not be checked)))
$(foreach v,$(BUILD_FOLDERS),$(call refuse_unless_taken,$(v),$(call given_check,$(v))))

# What is left of text $(1) when every character of the list $(2) is taken out of it.
without_characters = $(if $(2),$(call without_characters,$(subst $(firstword $(2)),,$(1)),$(wordlist 2,$(words $(2)),$(2))),$(1))
# JOBS goes to the build commands unquoted: it is taken only as a whole number from 1 to 9999
# (at most four digits, so that no number beyond what cmake, ninja and ctest take reaches them).
digits_apart = $(subst 0,0 ,$(subst 1,1 ,$(subst 2,2 ,$(subst 3,3 ,$(subst 4,4 ,$(subst 5,5 ,$(subst 6,6 ,$(subst 7,7 ,$(subst 8,8 ,$(subst 9,9 ,$(1)))))))))))
$(if $(or $(call without_characters,$(value JOBS),0 1 2 3 4 5 6 7 8 9),$(filter 0%,$(value JOBS)),\
    $(if $(value JOBS),,empty),$(word 5,$(call digits_apart,$(value JOBS)))),\
  $(error JOBS='$(value JOBS)' is not a whole number from 1 to 9999 written in digits without a leading 0: it is the \
    number of jobs of a build; give one such as JOBS=4, or leave JOBS unset for the number of processors))

.PHONY: all build program test test-release test-checked test-fuzz test-arm arm-build fuzz fuzz-build example calibrate \
        bench clean

all: build

# Everything: the program, the tests and the benchmarks.
build:
	$(IN_BUILD_FOLDERS) cmake -S . -B {BUILD} -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVEN_PROGRAM_ONLY=OFF \
	      -DTALVEN_WERROR=$(TALVEN_WERROR)
	$(IN_BUILD_FOLDERS) cmake --build {BUILD} -j $(JOBS)

# The program alone (the example and the calibration need nothing else): its configure needs
# neither GoogleTest nor Google Benchmark.
program:
	$(IN_BUILD_FOLDERS) cmake -S . -B {BUILD_PROGRAM} -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVEN_PROGRAM_ONLY=ON \
	      -DTALVEN_WERROR=$(TALVEN_WERROR)
	$(IN_BUILD_FOLDERS) cmake --build {BUILD_PROGRAM} -j $(JOBS) --target talven

test: test-release test-checked test-fuzz test-arm

# Tests run side by side, so waiting OpenMP threads sleep instead of spinning (results do not
# depend on it).

# After the tests of each build, the reason of each test skipped (ctest shows only "***Skipped").
test-release: build
	$(IN_BUILD_FOLDERS) env OMP_WAIT_POLICY=passive ctest --test-dir {BUILD} --output-on-failure -j $(JOBS)
	$(IN_BUILD_FOLDERS) --quiet bash tools/skip_reasons.sh {BUILD}

# Tests again with AddressSanitizer, UndefinedBehaviorSanitizer and checked array indices.
test-checked:
	$(IN_BUILD_FOLDERS) cmake -S . -B {BUILD_SAN} -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	      -DTALVEN_SANITIZE=ON -DTALVEN_CHECK_BOUNDS=ON -DTALVEN_BENCH=OFF -DTALVEN_WERROR=$(TALVEN_WERROR)
	$(IN_BUILD_FOLDERS) cmake --build {BUILD_SAN} -j $(JOBS)
	$(IN_BUILD_FOLDERS) env OMP_WAIT_POLICY=passive ASAN_OPTIONS=detect_leaks=0 \
	      ctest --test-dir {BUILD_SAN} --output-on-failure -j $(JOBS)
	$(IN_BUILD_FOLDERS) --quiet bash tools/skip_reasons.sh {BUILD_SAN}

# Fuzz targets of the readers (clang with libFuzzer, sanitizers and checked indices) and the
# allocation test of the model arrays with clang's sanitizer; first a check that clang++ can link
# a libFuzzer target, which fails with the reason.
fuzz-build:
	@reason=$$(bash tools/fuzz_toolchain.sh) || { echo "the fuzz targets cannot be built: $$reason" >&2; exit 1; }
	$(IN_BUILD_FOLDERS) env CC=clang CXX=clang++ cmake -S . -B {BUILD_FUZZ} -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTALVEN_FUZZ=ON
	$(IN_BUILD_FOLDERS) cmake --build {BUILD_FUZZ} -j $(JOBS)

# Every target for FUZZ_SECONDS (default 10 minutes) from the committed corpus and the inputs that
# earlier runs kept in $(BUILD_FUZZ)/corpus, where new inputs are kept (FUZZ_SECONDS=inputs: the
# step of make test below instead); findings in $(BUILD_FUZZ)/findings, the fuzzer's output in
# $(BUILD_FUZZ)/logs. First the allocation test of the model arrays under clang's sanitizer. The
# run fails before building when FUZZ_SECONDS is neither a whole number of seconds nor inputs or a
# target named in FUZZ_TARGETS does not exist, and fails when a target ends with a finding or an error, or made
# no executions, or when a finding of an earlier run of a target named is still kept (named as
# such).
fuzz:
	@bash tools/run_fuzz.sh --check "$(FUZZ_SECONDS)" $(FUZZ_TARGETS)
	@$(MAKE) --no-print-directory fuzz-build
	$(IN_BUILD_FOLDERS) env ASAN_OPTIONS=detect_leaks=0 {BUILD_FUZZ}/zero_pages_tests
	$(IN_BUILD_FOLDERS) --quiet bash tools/run_fuzz.sh {BUILD_FUZZ} "$(FUZZ_SECONDS)" $(FUZZ_TARGETS)

# In make test: each target briefly, so the targets keep building and running, from the committed
# corpus alone, for a fixed number of inputs of its own (listed in tools/run_fuzz.sh: about 10
# seconds each on the development machine) and with a fixed seed of libFuzzer's random choices, so
# that every run on every machine (with the same clang) makes the same inputs in the same order and
# a fault it does not find today does not fail a later run by chance; nothing is kept in a corpus.
# Skipped, with the reason, where clang++ is missing or cannot link a libFuzzer target.
test-fuzz:
	@if reason=$$(bash tools/fuzz_toolchain.sh); then \
	  TALVEN_FUZZ_SEED=1 $(MAKE) --no-print-directory fuzz FUZZ_SECONDS=inputs; \
	else \
	  echo "fuzz targets skipped: $$reason"; \
	fi

# The program alone for 64-bit ARM (aarch64): Debian's cross compiler g++-aarch64-linux-gnu, OpenMP
# from its libgomp, and the check of the floating-point mode; first a check that the cross compiler
# links an OpenMP program and qemu-aarch64 runs it, which fails with the reason.
arm-build:
	@reason=$$(bash tools/arm_toolchain.sh) || { echo "the ARM build cannot be made: $$reason" >&2; exit 1; }
	$(IN_BUILD_FOLDERS) cmake -S . -B {BUILD_ARM} -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	      -DCMAKE_BUILD_TYPE=Release -DTALVEN_PROGRAM_ONLY=ON -DTALVEN_WERROR=$(TALVEN_WERROR)
	$(IN_BUILD_FOLDERS) cmake --build {BUILD_ARM} -j $(JOBS) --target talven fp_mode_check

# In make test: the ARM build runs under qemu's user-mode emulator, first the check of the
# floating-point mode, then the example beside the release build's program; both runs must end
# with exit status 0, and their statistics rows are shown and compared (tools/run_arm_example.sh);
# each run under the emulator has a time limit, which fails the step. Skipped, with the reason,
# where the cross compiler or qemu-aarch64 is missing or cannot run, or qemu-aarch64 does not end a
# small program within its limit.
test-arm: build
	@if reason=$$(bash tools/arm_toolchain.sh); then \
	  $(MAKE) --no-print-directory arm-build && \
	  sh tools/build_folder.sh bash tools/run_arm_example.sh {BUILD_ARM} {BUILD}/talven; \
	else \
	  echo "ARM step skipped: $$reason"; \
	fi

example: program
	$(IN_BUILD_FOLDERS) bash tools/run_example.sh {BUILD_PROGRAM}/talven

# DDS calibration of the example basin (about a thousand model runs).
calibrate: program
	$(IN_BUILD_FOLDERS) bash tools/run_calibration.sh {BUILD_PROGRAM}/talven

# Every benchmark, then one summary line per model-run case.
bench: build
	$(IN_BUILD_FOLDERS) {BUILD}/talven_bench --benchmark_out={BUILD}/bench.json --benchmark_out_format=json
	$(IN_BUILD_FOLDERS) python3 tools/bench_summary.py {BUILD}/bench.json

clean:
	$(IN_BUILD_FOLDERS) rm -rf {BUILD} {BUILD_PROGRAM} {BUILD_SAN} {BUILD_FUZZ} {BUILD_ARM}
