# Convenience wrapper around CMake and CTest.
#   make run    build the optimised engine and start it
#   make test   build and run every test: the optimised build (warnings as
#               errors, deep perft included), the sanitizer build, and the fuzzers
#   make install   install the optimised build under PREFIX (default /usr/local),
#                  staged below DESTDIR when given
#   make package   build the Debian package build/quorvex_VERSION_ARCH.deb
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build run test test-release test-sanitize fuzz install package clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target quorvex
	./$(BUILD)/quorvex

test: test-release test-sanitize fuzz

test-release:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORVEX_WERROR=ON -DQUORVEX_REQUIRE_GTEST=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The deep perft counts take minutes even optimised; they run in the release pass only.
test-sanitize:
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVEX_SANITIZE=ON -DQUORVEX_WERROR=ON -DQUORVEX_REQUIRE_GTEST=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'deep|script'

fuzz:
	@if [ -x tools/fuzz.sh ]; then tools/fuzz.sh; else echo "fuzz: no fuzz targets yet"; fi

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) build-fuzz
