# Two entry points on a fresh machine: `make example` and `make test`.
BUILD      ?= build
# The program alone, for `make example` and `make calibrate`: a folder of its own, so that they
# never switch the full build of `make build` and `make test` to the program alone, not even while
# that one builds.
BUILD_PROGRAM ?= build-program
BUILD_SAN  ?= build-check
BUILD_FUZZ ?= build-fuzz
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

# A build folder's name goes to the commands below as one word, unquoted, and the shell reads it
# there: a blank would split it into other folders (`make clean` would remove them, cmake would be
# given `-B my prog`), `*` or `?` would name every folder they match, `;`, `$`, quotes and the
# like would run or change commands, a leading `-` would be taken for an option of rm or cmake,
# and an empty name would give no folder at all. So a name is taken only when it is made of
# letters, digits and `. _ - / +` and does not begin with `-`; any other is refused here, as the
# Makefile is read, before any command of any target runs. The name is checked as it was given
# (make's `value`), before make expands a `$` in it. (A leading blank of a name set on the
# command line is dropped by make itself.) This check looks at the characters alone: `src`,
# `.git`, `../x` and `/usr` pass it. Which folder the name stands for is checked next.
BUILD_FOLDERS := BUILD BUILD_PROGRAM BUILD_SAN BUILD_FUZZ
NAME_CHARACTERS := a b c d e f g h i j k l m n o p q r s t u v w x y z \
  A B C D E F G H I J K L M N O P Q R S T U V W X Y Z 0 1 2 3 4 5 6 7 8 9 . _ - / +
# What is left of text $(1) when every character of the list $(2) is taken out of it.
without_characters = $(if $(2),$(call without_characters,$(subst $(firstword $(2)),,$(1)),$(wordlist 2,$(words $(2)),$(2))),$(1))
$(foreach v,$(BUILD_FOLDERS),\
  $(if $(value $(v)),,\
    $(error the build folder $(v)='' is empty: make would pass no folder to its commands; \
      give it a name or leave $(v) unset))\
  $(if $(filter-out 1,$(words x$(value $(v))x)),\
    $(error the build folder $(v)='$(value $(v))' holds a blank: make passes the name to its commands \
      as one word, so it would name other folders; choose a name without blanks))\
  $(if $(call without_characters,$(value $(v)),$(NAME_CHARACTERS)),\
    $(error the build folder $(v)='$(value $(v))' holds a character other than letters, digits and \
      . _ - / +: the shell of make's commands would read it as more than a name; choose a name \
      of those characters only))\
  $(if $(filter -%,$(value $(v))),\
    $(error the build folder $(v)='$(value $(v))' begins with '-': make's commands would take it \
      for an option; choose a name that begins with a letter, a digit or one of . _ / +)))

# JOBS goes to the build commands unquoted too: it is taken only as a whole number from 1 to 9999
# (at most four digits, so that no number beyond what cmake, ninja and ctest take reaches them).
digits_apart = $(subst 0,0 ,$(subst 1,1 ,$(subst 2,2 ,$(subst 3,3 ,$(subst 4,4 ,$(subst 5,5 ,$(subst 6,6 ,$(subst 7,7 ,$(subst 8,8 ,$(subst 9,9 ,$(1)))))))))))
$(if $(or $(call without_characters,$(value JOBS),0 1 2 3 4 5 6 7 8 9),$(filter 0%,$(value JOBS)),\
    $(if $(value JOBS),,empty),$(word 5,$(call digits_apart,$(value JOBS)))),\
  $(error JOBS='$(value JOBS)' is not a whole number from 1 to 9999 written in digits without a leading 0: it is the \
    number of jobs of a build; give one such as JOBS=4, or leave JOBS unset for the number of processors))

# `make clean` removes the four build folders whole (rm -rf) and every other target writes into
# the build folders it uses. So each build folder that the targets given use or remove is taken
# only when it is absent, an empty folder, or a build folder that cmake made for this source tree
# in that very folder (its CMakeCache.txt names both), and its name has `..` only at its start
# (cmake would read `a/../../x` as `../x`, the shell not); tools/build_folder_check.sh decides. Any
# other folder - the sources, `.git`, this tree or a folder above it, a folder beside it that
# holds files, a build folder of another tree - is refused here, as the Makefile is read, naming
# the variable and why, before anything is removed or written. The folders each target uses (the
# default target is build):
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
FOLDERS_test := BUILD BUILD_SAN BUILD_FUZZ
FOLDERS_clean := $(BUILD_FOLDERS)
# What the check says of the folder that variable $(1) names: `taken`, or why it is refused.
folder_check = $(shell sh tools/build_folder_check.sh '$(value $(1))' 2>&1)
# Stops unless the check's answer $(2) for variable $(1) is `taken`, word for word.
refuse_unless_taken = $(if $(subst x$(2)x,,xtakenx),\
  $(error the build folder $(1)='$(value $(1))' $(or $(2),could not be checked): make removes or builds \
    in a folder only when it is absent, empty or a build folder of this source tree; choose another \
    name, or remove the folder yourself))
$(foreach v,$(sort $(foreach goal,$(or $(MAKECMDGOALS),all),$(FOLDERS_$(goal)))),\
  $(call refuse_unless_taken,$(v),$(call folder_check,$(v))))

.PHONY: all build program test test-release test-checked test-fuzz fuzz fuzz-build example calibrate bench clean

all: build

# Everything: the program, the tests and the benchmarks.
build:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVEN_PROGRAM_ONLY=OFF \
	      -DTALVEN_WERROR=$(TALVEN_WERROR)
	cmake --build $(BUILD) -j $(JOBS)

# The program alone (the example and the calibration need nothing else): its configure needs
# neither GoogleTest nor Google Benchmark.
program:
	cmake -S . -B $(BUILD_PROGRAM) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVEN_PROGRAM_ONLY=ON \
	      -DTALVEN_WERROR=$(TALVEN_WERROR)
	cmake --build $(BUILD_PROGRAM) -j $(JOBS) --target talven

test: test-release test-checked test-fuzz

# Tests run side by side, so waiting OpenMP threads sleep instead of spinning (results do not
# depend on it).

# After the tests of each build, the reason of each test skipped (ctest shows only "***Skipped").
test-release: build
	cd $(BUILD) && OMP_WAIT_POLICY=passive ctest --output-on-failure -j $(JOBS)
	@bash tools/skip_reasons.sh $(BUILD)

# Tests again with AddressSanitizer, UndefinedBehaviorSanitizer and checked array indices.
test-checked:
	cmake -S . -B $(BUILD_SAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	      -DTALVEN_SANITIZE=ON -DTALVEN_CHECK_BOUNDS=ON -DTALVEN_BENCH=OFF -DTALVEN_WERROR=$(TALVEN_WERROR)
	cmake --build $(BUILD_SAN) -j $(JOBS)
	cd $(BUILD_SAN) && OMP_WAIT_POLICY=passive ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)
	@bash tools/skip_reasons.sh $(BUILD_SAN)

# Fuzz targets of the readers (clang with libFuzzer, sanitizers and checked indices) and the
# allocation test of the model arrays with clang's sanitizer; first a check that clang++ can link
# a libFuzzer target, which fails with the reason.
fuzz-build:
	@reason=$$(bash tools/fuzz_toolchain.sh) || { echo "the fuzz targets cannot be built: $$reason" >&2; exit 1; }
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTALVEN_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS)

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
	ASAN_OPTIONS=detect_leaks=0 $(BUILD_FUZZ)/zero_pages_tests
	@bash tools/run_fuzz.sh $(BUILD_FUZZ) "$(FUZZ_SECONDS)" $(FUZZ_TARGETS)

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

example: program
	bash tools/run_example.sh $(BUILD_PROGRAM)/talven

# DDS calibration of the example basin (about a thousand model runs).
calibrate: program
	bash tools/run_calibration.sh $(BUILD_PROGRAM)/talven

# Every benchmark, then one summary line per model-run case.
bench: build
	$(BUILD)/talven_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json
	python3 tools/bench_summary.py $(BUILD)/bench.json

clean:
	rm -rf $(BUILD) $(BUILD_PROGRAM) $(BUILD_SAN) $(BUILD_FUZZ)
