BUILD_DIR ?= build
FUZZ_DIR ?= build-fuzz
BENCH_DIR ?= build-bench
SANITIZE_DIR ?= build-sanitize
TSAN_DIR ?= build-tsan
WINDOWS_DIR ?= build-windows
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= 30000
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps deps-package deps-windows deps-test build run test package windows windows-source-check fuzz fuzz-replay fuzz-build bench clean sanitize tsan

# What building and running need; deps-package adds what making the .deb needs, deps-test
# adds that and what the tests, fuzzer and benchmarks need.
deps:
	@bash scripts/install-deps.sh run

deps-package:
	@bash scripts/install-deps.sh package

deps-windows:
	@bash scripts/install-deps.sh windows

deps-test:
	@bash scripts/install-deps.sh test

# The packages come first, also under make -j: configuring needs Qt, and two apt runs at once
# would fight over apt's locks. So each set-up runs before the recipe that needs it.
build: deps
	[ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	./$(BUILD_DIR)/bin/nadarimu

# The fuzzer's fixed replay first, so that CTest's summary closes the output.
test: deps-test
	@# Configure again: a tree first configured by make run has not seen what the test set adds.
	@# The tests are built with warnings as errors; the layout check is one of the tests.
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNADARIMU_WERROR=ON
	@$(MAKE) --no-print-directory build
	@$(MAKE) --no-print-directory fuzz-replay
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory windows
	cd $(WINDOWS_DIR) && ctest --output-on-failure -j $(JOBS)

# The Windows program with its folder, zip, installer and source archive in $(WINDOWS_DIR),
# cross-built against a Qt for Windows and a uchardet that are built once into the user's
# cache folder. Its build-time tools and its tests run under Wine, in a Wine prefix of the
# build tree's own. DEBIAN_SOURCES: a folder with the Debian source packages to build from
# (the unpacked source archive), with no network; without it they come with apt-get source.
# Each script prints its folder alone, and make stops with the script's message when one fails.
# A tree configured against another Qt (its options changed) is configured afresh: CMake keeps
# the Qt it found first.
DEBIAN_SOURCES ?=
windows: deps-windows
	@set -e; export NADARIMU_DEBIAN_SOURCES="$(if $(DEBIAN_SOURCES),$(abspath $(DEBIAN_SOURCES)))"; \
	qt=$$(bash scripts/build-qt-windows.sh); \
	uchardet=$$(bash scripts/build-uchardet-windows.sh); \
	translations=$$(bash scripts/translations-source.sh); \
	fresh=; [ ! -f $(WINDOWS_DIR)/CMakeCache.txt ] || grep -qxF "Qt6_DIR:PATH=$$qt/lib/cmake/Qt6" $(WINDOWS_DIR)/CMakeCache.txt || fresh=--fresh; \
	set -x; \
	cmake $$fresh -S . -B $(WINDOWS_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DNADARIMU_UCHARDET_PREFIX=$$uchardet \
	  -DNADARIMU_TRANSLATIONS_SOURCE=$$translations \
	  -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake -DQT_CHAINLOAD_TOOLCHAIN_FILE=$$qt/mingw.cmake \
	  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/wine-run.sh;$(CURDIR)/$(WINDOWS_DIR)/wine"
	cmake --build $(WINDOWS_DIR) -j $(JOBS) --target all windows_package

# The whole release rebuilt from its source archive with no network and empty caches, Qt
# too (tests/package/check-windows-source.sh --all): every .exe and .dll compared.
windows-source-check: windows
	bash tests/package/check-windows-source.sh $(wildcard $(WINDOWS_DIR)/nadarimu-*-windows-source.zip) \
	  $(patsubst %-source.zip,%,$(wildcard $(WINDOWS_DIR)/nadarimu-*-windows-source.zip)) --all

fuzz-build: deps-test
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNADARIMU_FUZZ=ON
	cmake --build $(FUZZ_DIR) --target fuzz_reader

# The same every time: the seeds and every input the fuzzer ever found (tests/fuzz/found),
# then a fixed number of mutations from a fixed seed, from a corpus begun anew.
fuzz-replay: fuzz-build
	rm -rf $(FUZZ_DIR)/replay && mkdir -p $(FUZZ_DIR)/replay
	$(FUZZ_DIR)/bin/fuzz_reader -seed=1 -runs=$(FUZZ_RUNS) -timeout=5 -max_len=32768 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/ $(FUZZ_DIR)/replay tests/fuzz/seeds tests/fuzz/found

# The long random campaign. An input it fails on is left as $(FUZZ_DIR)/crash-*: once fixed,
# it goes into tests/fuzz/found, where every run of make test replays it.
fuzz: fuzz-build
	mkdir -p $(FUZZ_DIR)/corpus
	$(FUZZ_DIR)/bin/fuzz_reader -max_total_time=$(FUZZ_SECONDS) -timeout=5 -max_len=32768 \
	  -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/ $(FUZZ_DIR)/corpus tests/fuzz/seeds tests/fuzz/found

package: deps-package
	@$(MAKE) --no-print-directory build
	cd $(BUILD_DIR) && cpack

# A build tree of its own, so that build/ keeps no benchmark option.
bench: deps-test
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNADARIMU_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build $(BENCH_DIR) -j $(JOBS)
	bash tests/bench/bench.sh $(BENCH_DIR)

# The unit tests under AddressSanitizer and UndefinedBehaviorSanitizer; any finding fails.
# The save fault tests preload their system-call shim ahead of the sanitizer's runtime, which
# is sound (the shim hands every call it does not fail on to the next library), so the runtime
# is told not to insist on coming first.
sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNADARIMU_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest -L unit --output-on-failure -j $(JOBS)

# The unit tests under ThreadSanitizer; any finding fails (tests/tsan.supp names what Qt's
# uninstrumented threads do that it cannot see).
tsan: deps-test
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNADARIMU_TSAN=ON
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/tsan.supp ctest -L unit --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(SANITIZE_DIR) $(TSAN_DIR) $(BENCH_DIR) $(WINDOWS_DIR)
