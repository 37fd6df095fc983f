# Thin wrapper over CMake. `make run` builds the kit and starts it on a fresh copy of the
# samples in $(BUILD)/examples (books compiled there stay out of the checkout); `make test`
# builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench asan clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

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

clean:
	@rm -rf $(BUILD) $(BUILD)-asan
