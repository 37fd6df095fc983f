# Thin wrapper over CMake. `make run` builds the kit and starts it on a fresh copy of the
# samples in $(BUILD)/examples (books compiled there stay out of the checkout); `make test`
# builds everything and runs every test. `make fuzz` builds the fuzz targets with clang in
# $(FUZZ_BUILD) and runs each for FUZZ_TIME seconds (or FUZZ_RUNS inputs); `make fuzz-smoke`
# runs each briefly, as CI does. `make format` puts every C++ file in the style of .clang-format.
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_BUILD ?= build-fuzz
FUZZ_TIME ?= 600
FUZZ_RUNS ?= 10000000
FUZZ_SMOKE_TIME ?= 10

# `make package` makes the Debian package $(BUILD)/tomewise_VERSION_ARCH.deb (cpack).
.PHONY: all deps configure build package run test bench asan fuzz-build fuzz fuzz-smoke format clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

package: build
	@cmake --build $(BUILD) --target package

run: build
	@rm -rf $(BUILD)/examples && cp -R examples $(BUILD)/examples
	@cd $(BUILD)/examples && PATH="$(abspath $(BUILD))/bin:$$PATH" "$(abspath $(BUILD))/bin/tomewise"

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

asan: deps
	@cmake -S . -B $(BUILD)-asan -DTW_SANITIZE=ON -DTW_BENCH=OFF > /dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	@ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)

fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_FUZZ=ON \
	  -DTW_TESTS=OFF -DTW_BENCH=OFF > /dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	@tests/fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_TIME) $(JOBS) $(FUZZ_RUNS)

fuzz-smoke: fuzz-build
	@tests/fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SMOKE_TIME) $(JOBS)

# Every C++ file of the checkout in the style of .clang-format.
format: deps
	@git ls-files '*.cc' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(BUILD)-asan $(FUZZ_BUILD)
