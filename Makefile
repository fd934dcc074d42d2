# Two commands for a fresh Debian 12 machine: `make run` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)

# Every Debian package the build, the program, the tests and the benchmarks need.
PACKAGES := cmake ninja-build g++ pkg-config \
	qt6-base-dev libgl-dev \
	libsqlite3-dev libzip-dev libexpat1-dev zlib1g-dev libxlsxwriter-dev libfreexl-dev pxlib-dev nlohmann-json3-dev libx11-dev libcups2-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	fonts-liberation2 fonts-dejavu-core xvfb xauth openbox x11-utils x11-xkb-utils x11-xserver-utils xdotool poppler-utils openssl unzip strace \
	qt6-translations-l10n \
	clang libclang-rt-14-dev

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build run test bench fuzz clean

deps:
	@missing=""; for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		$(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j $(JOBS) --target tessora

# The program keeps its data in the user's data location (~/.local/share/xw Tessora/Data), which
# no build and no clean touches; a folder build/Data left by older builds is used as a portable
# data folder instead, and kept by clean.
run: build
	cd build && ./tessora

# The test build also builds every benchmark and fuzz target; ctest runs the test suites, each
# benchmark once at its smallest size and each fuzz target over its sample inputs (fuzz/corpus/).
test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSORA_TESTS=ON -DTESSORA_SANITIZE=ON
	cmake --build build-test -j $(JOBS)
	cd build-test && ../tests/with-window-manager.sh ctest --output-on-failure -j $(JOBS)

# The benchmarks run on a virtual X display with the window manager, as the program does on a
# technician's screen: a window painted offscreen costs about a third less than one painted on X,
# so offscreen figures of the windows would promise more than the program gives.
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSORA_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench_*; do \
		[ -f "$$b" ] && [ -x "$$b" ] || continue; \
		echo "== $$b"; QT_QPA_PLATFORM=xcb tests/with-window-manager.sh "$$b" || exit 1; \
	done

# Each fuzz target runs for FUZZ_SECONDS, starting from the sample inputs in fuzz/corpus/<target>/
# (when there are any); what it finds grows a corpus of its own in build-fuzz/corpus/<target>/.
# Every fuzz/<name>_fuzz.cpp is a target. A run fails on a crash, a failed check, a leak or an
# input that takes longer than FUZZ_TIMEOUT seconds; the input that did it is left in build-fuzz/.
FUZZ_TARGETS := $(sort $(basename $(notdir $(wildcard fuzz/*_fuzz.cpp))))
FUZZ_SECONDS ?= 60
FUZZ_TIMEOUT ?= 10

fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSORA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in $(FUZZ_TARGETS); do \
		echo "== $$t"; \
		mkdir -p build-fuzz/corpus/$$t; \
		samples=""; [ -d fuzz/corpus/$$t ] && samples=fuzz/corpus/$$t; \
		build-fuzz/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=$(FUZZ_TIMEOUT) -detect_leaks=1 \
			-max_len=16384 -artifact_prefix=build-fuzz/$$t- build-fuzz/corpus/$$t $$samples || exit 1; \
	done

# Removes what the builds made; a data folder build/Data is the user's and stays.
clean:
	rm -rf build-test build-bench build-fuzz
	if [ -d build ]; then find build -mindepth 1 -maxdepth 1 ! -name Data -exec rm -rf {} +; \
		rmdir build 2>/dev/null || true; fi
