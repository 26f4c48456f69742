# Thin front end over CMake: `make run` builds only the program and starts it, `make test` builds
# everything and runs every test. ARGS are passed to the program, e.g. `make run ARGS="-v myplan.dds"`.
BUILD ?= build
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test sanitize bench clean

# Each command first installs the Debian packages it needs and the machine lacks
# (scripts/install-deps: silent and quick when all are there). `make run` configures without
# the tests, so it needs no test framework; `make test` turns them on in the same build folder.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Written once a configure has finished: a configure that failed leaves only the cache behind.
CONFIGURED = $(BUILD)/CMakeFiles/TargetDirectories.txt

all: build

build:
	@scripts/install-deps test
	@[ -f $(CONFIGURED) ] && grep -qs '^VELTRANE_TESTS:BOOL=ON$$' $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DVELTRANE_TESTS=ON
	cmake --build $(BUILD) -j $(JOBS)

run:
	@scripts/install-deps run
	@[ -f $(CONFIGURED) ] || $(CONFIGURE) -DVELTRANE_TESTS=OFF
	cmake --build $(BUILD) --target veltrane -j $(JOBS)
	./$(BUILD)/veltrane $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

sanitize:
	@scripts/install-deps test
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVELTRANE_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps bench
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELTRANE_BENCH=ON -DVELTRANE_TESTS=OFF
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz
