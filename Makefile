# Two set-up commands: `make play` and `make test`. Both install what is missing first.
PACKAGES := cmake g++ make pkg-config libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev \
            libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev \
            fonts-dejavu-core fonts-noto-core xvfb xauth clang-format
BENCH_FILTER ?= BM_(PlainUpdate|PerSecondUpdate|Draw|RawDraw|Restore|RawRead|PeakMemory)/
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = "0" ] || echo sudo)

.PHONY: deps play build test test-sanitize bench format-check soak screens clean

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFH_BUILD_TESTS=OFF
	cmake --build build/release -j $(JOBS) --target farmhold

play: build
	./build/release/farmhold

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 300

test-sanitize: deps
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DFH_SANITIZE=ON -DFH_BUILD_BENCH=OFF
	cmake --build build/asan -j $(JOBS)
	cd build/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# Google Benchmark cases of the farm at 100, 1,000 and 10,000 objects beside their raw baselines; ends with
# the table of ratios (docs/performance.md). Farms are generated once into build/bench-farms.
bench: deps
	cmake -S . -B build/bench-release -DCMAKE_BUILD_TYPE=Release -DFH_BUILD_TESTS=OFF -DFH_BUILD_BENCH=ON
	cmake --build build/bench-release -j $(JOBS) --target fh_bench
	mkdir -p build/bench-farms
	FH_BENCH_FARMS=$(CURDIR)/build/bench-farms SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy FH_QUIET=1 \
	  ./build/bench-release/bench/fh_bench --benchmark_filter='$(BENCH_FILTER)'

# Fails, naming each file, when a source is not in the layout of .clang-format.
format-check: deps
	find src tests bench \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z | xargs -0 -r clang-format --dry-run -Werror

# Reliability runs by hand, outside `make test`: kills, power losses and damaged saved values against the
# release build (docs/reliability.md). SOAK_EXE=build/asan/farmhold runs them on the sanitizer build.
SOAK_EXE ?= build/release/farmhold
SOAK_KILLS ?= 200
SOAK_POWER_LOSSES ?= 200
SOAK_VALUES ?= 5000
SOAK_SEED ?= 1
soak: build
	@status=0; \
	python3 tools/kill_soak.py $(SOAK_EXE) --kills $(SOAK_KILLS) --seed $(SOAK_SEED) || status=1; \
	python3 tools/power_loss.py $(SOAK_EXE) --iterations $(SOAK_POWER_LOSSES) --seed $(SOAK_SEED) || status=1; \
	python3 tools/store_fuzz.py $(SOAK_EXE) --values $(SOAK_VALUES) --seed $(SOAK_SEED) || status=1; \
	exit $$status

# Refreshes docs/screens: the market, the level-up dialog, a popup at the map's edge, the placement grid
# and clearing mode at 1280x720, 2400x1080 and 1024x768 in both languages.
screens: build
	docs/screens/make-screens.sh build/release/farmhold

clean:
	rm -rf build
