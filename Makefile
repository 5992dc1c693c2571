# The two commands: `make run` and `make test`. Each does its own set-up.
SHELL := /bin/bash
TOP := $(CURDIR)
B := $(TOP)/build
JOBS ?= $(shell nproc)
RUN_PREFIX := $(B)/wine-run
TEST_PREFIX := $(B)/wine-test

.PHONY: all setup build native win32 win32-tests win64 fuzzers test run bench fuzz dist clean

all: build

setup:
	@scripts/setup

# The trees are configured again when this file changes, so their options follow it.
$(B)/native/CMakeCache.txt: Makefile | setup
	cmake -S . -B $(B)/native -DCMAKE_BUILD_TYPE=Debug >/dev/null

# The shipped i686 exe (win32-thread compilers). Its journeys are driven by
# the x86_64 driver, both under the i686 route's Wine (scripts/wine32-run).
$(B)/win32/CMakeCache.txt: Makefile | setup
	cmake -S . -B $(B)/win32 -DCMAKE_TOOLCHAIN_FILE=$(TOP)/cmake/mingw-i686.cmake \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(TOP)/scripts/wine32-run \
	  -DHV_JOURNEY_DRIVER=$(B)/win64/tests/e2e_tests.exe >/dev/null

# The i686 in-process tests (posix-thread compilers, for googletest). Not
# optimized at link time: the i686 linker cannot put link-time objects beside
# googletest's, reporting the template functions both hold as defined twice.
$(B)/win32-tests/CMakeCache.txt: Makefile | setup
	cmake -S . -B $(B)/win32-tests -DCMAKE_TOOLCHAIN_FILE=$(TOP)/cmake/mingw-i686-posix.cmake \
	  -DHV_RUN_WINE_TESTS=ON -DHV_JOURNEYS=OFF -DHV_LTO=OFF \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(TOP)/scripts/wine32-run >/dev/null

$(B)/win64/CMakeCache.txt: Makefile | setup
	cmake -S . -B $(B)/win64 -DCMAKE_TOOLCHAIN_FILE=$(TOP)/cmake/mingw-x86_64.cmake \
	  -DHV_RUN_WINE_TESTS=ON -DCMAKE_CROSSCOMPILING_EMULATOR=$(TOP)/scripts/wine-run >/dev/null

$(B)/fuzz/CMakeCache.txt: Makefile | setup
	CC=clang CXX=clang++ cmake -S tests/fuzz -B $(B)/fuzz -DCMAKE_BUILD_TYPE=Debug >/dev/null

fuzzers: $(B)/fuzz/CMakeCache.txt
	cmake --build $(B)/fuzz -j $(JOBS)

native: $(B)/native/CMakeCache.txt
	cmake --build $(B)/native -j $(JOBS)

win32: $(B)/win32/CMakeCache.txt
	cmake --build $(B)/win32 -j $(JOBS)

win32-tests: $(B)/win32-tests/CMakeCache.txt
	cmake --build $(B)/win32-tests -j $(JOBS)

win64: $(B)/win64/CMakeCache.txt
	cmake --build $(B)/win64 -j $(JOBS)

build: setup native win32 win32-tests win64 fuzzers

# One CTest run over all builds, so the output ends with one summary line.
# The x86_64 tests run under the host's Wine in TEST_PREFIX; the i686 ones
# under the i686 route's Wine in TEST_PREFIX-i686, in a session of their own
# (scripts/wine32-session) that ends with the run.
# Two at a time: only the journeys that wait for minute saves run beside
# another test (tests/CMakeLists.txt); every other test runs alone.
# Every test runs once. A Wine process that dies while starting on a loaded
# machine (seen once in hundreds of starts, before the test prints a line) is
# started once more by scripts/wine-run, for the tests given that retry; the
# run ends by naming them, and with CTest's summary again. The servers of the
# prefixes are ended here too, where no session keeper does (the host route).
test: build
	@rm -rf $(TEST_PREFIX) $(TEST_PREFIX).lock $(TEST_PREFIX)-i686 $(TEST_PREFIX)-i686.lock \
	  $(TEST_PREFIX)-dpi* $(TEST_PREFIX)-i686-dpi*
	@printf 'subdirs("native" "fuzz" "win64" "win32" "win32-tests")\n' > $(B)/CTestTestfile.cmake
	@xvfb-run -a -s "-screen 0 1024x768x24" \
	  env WINEPREFIX=$(TEST_PREFIX) HV_WINE32_PREFIX=$(TEST_PREFIX)-i686 \
	  scripts/wine32-session ctest --test-dir $(B) --output-on-failure -j 2 2>&1 | \
	  tee $(B)/test-output.log; status=$${PIPESTATUS[0]}; \
	  for p in $(TEST_PREFIX) $(TEST_PREFIX)-dpi* $(TEST_PREFIX)-i686 $(TEST_PREFIX)-i686-dpi*; do \
	    [ ! -d "$$p" ] || WINEPREFIX=$$p /usr/lib/wine/wineserver -k 2>/dev/null; \
	  done; scripts/wine-start-retries $(B) $(B)/test-output.log; exit $$status

# Longer fuzz runs than the tests make (FUZZ_SECONDS each target).
FUZZ_SECONDS ?= 600
fuzz: fuzzers
	@for t in FuzzLog:log FuzzSettings:settings; do \
	  echo "== $${t%%:*}"; scripts/run-fuzzer $(B)/fuzz/$${t%%:*} $(TOP)/tests/fuzz/corpus/$${t##*:} $(FUZZ_SECONDS) || exit 1; \
	done

# The release users take: build/dist/hourvane-VERSION.zip (the shipped exe and
# the users' guide, docs/README.txt) and hourvane.exe.sha256 beside it, in a
# folder made afresh so that it holds this release only.
dist: win32
	@rm -rf $(B)/dist
	@cmake --build $(B)/win32 --target dist

# Builds only the program it starts.
run: $(B)/win64/CMakeCache.txt
	cmake --build $(B)/win64 -j $(JOBS) --target hourvane
	@scripts/run-program $(RUN_PREFIX) $(B)/win64/hourvane.exe

bench: build
	@bench/run

clean:
	rm -rf $(B)
