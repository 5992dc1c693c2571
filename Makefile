# The two commands: `make run` and `make test`. Each does its own set-up.
SHELL := /bin/bash
TOP := $(CURDIR)
B := $(TOP)/build
JOBS ?= $(shell nproc)
RUN_PREFIX := $(B)/wine-run
TEST_PREFIX := $(B)/wine-test

.PHONY: all setup build native win32 win64 fuzzers test run bench fuzz clean

all: build

setup:
	@scripts/setup

$(B)/native/CMakeCache.txt: | setup
	cmake -S . -B $(B)/native -DCMAKE_BUILD_TYPE=Debug >/dev/null

$(B)/win32/CMakeCache.txt: | setup
	cmake -S . -B $(B)/win32 -DCMAKE_TOOLCHAIN_FILE=$(TOP)/cmake/mingw-i686.cmake >/dev/null

$(B)/win64/CMakeCache.txt: | setup
	cmake -S . -B $(B)/win64 -DCMAKE_TOOLCHAIN_FILE=$(TOP)/cmake/mingw-x86_64.cmake \
	  -DHV_RUN_WINE_TESTS=ON -DCMAKE_CROSSCOMPILING_EMULATOR=$(TOP)/scripts/wine-run >/dev/null

$(B)/fuzz/CMakeCache.txt: | setup
	CC=clang CXX=clang++ cmake -S tests/fuzz -B $(B)/fuzz -DCMAKE_BUILD_TYPE=Debug >/dev/null

fuzzers: $(B)/fuzz/CMakeCache.txt
	cmake --build $(B)/fuzz -j $(JOBS)

native: $(B)/native/CMakeCache.txt
	cmake --build $(B)/native -j $(JOBS)

win32: $(B)/win32/CMakeCache.txt
	cmake --build $(B)/win32 -j $(JOBS)

win64: $(B)/win64/CMakeCache.txt
	cmake --build $(B)/win64 -j $(JOBS)

build: setup native win32 win64 fuzzers

# One CTest run over all builds, so the output ends with one summary line.
test: build
	@rm -rf $(TEST_PREFIX) $(TEST_PREFIX).lock
	@printf 'subdirs("native" "fuzz" "win32" "win64")\n' > $(B)/CTestTestfile.cmake
	@status=0; xvfb-run -a -s "-screen 0 1024x768x24" \
	  env WINEPREFIX=$(TEST_PREFIX) ctest --test-dir $(B) --output-on-failure -j 1 || status=$$?; \
	  WINEPREFIX=$(TEST_PREFIX) /usr/lib/wine/wineserver -k 2>/dev/null; exit $$status

# Longer fuzz runs than the tests make (FUZZ_SECONDS each target).
FUZZ_SECONDS ?= 600
fuzz: fuzzers
	@for t in FuzzLog:log FuzzSettings:settings; do \
	  echo "== $${t%%:*}"; scripts/run-fuzzer $(B)/fuzz/$${t%%:*} $(TOP)/tests/fuzz/corpus/$${t##*:} $(FUZZ_SECONDS) || exit 1; \
	done

# Builds only the program it starts.
run: $(B)/win64/CMakeCache.txt
	cmake --build $(B)/win64 -j $(JOBS) --target hourvane
	@scripts/run-program $(RUN_PREFIX) $(B)/win64/hourvane.exe

bench: build
	@bench/run

clean:
	rm -rf $(B)
