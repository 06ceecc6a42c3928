# Convenience wrapper around CMake and CTest.
#   make run    build the optimised engine and start it
#   make check  the edit-compile-test loop: the optimised build's unit tests and
#               transcripts only, in seconds
#   make test   the whole proof: the format and lint checks (clang-format,
#               prettier, ESLint, clang-tidy), the optimised build (warnings
#               as errors, deep perft and script tests included), the sanitizer
#               build, the UCI tests under ThreadSanitizer, the fuzzers, and
#               the Windows programs under Wine, the ARM64 package under qemu
#   make install   install the optimised build under PREFIX (default /usr/local),
#                  staged below DESTDIR when given
#   make package   build the Debian package build/quorvex_VERSION_ARCH.deb
#   make web       build the browser page into build-web/ (emscripten and npm)
#   make windows   cross-build the programs for 64-bit Windows (MinGW-w64) into
#                  build-windows/quorvex-VERSION-windows-x86_64.zip
#   make arm64     cross-build the programs and their Debian package for 64-bit
#                  ARM Linux into build-arm64/quorvex_VERSION_arm64.deb
#   make release   from the commit checked out, in fresh build folders: the
#                  source tarball, the .deb for amd64 and arm64, the Windows
#                  zip, the web page as a zip and SHA256SUMS in dist/
#   make docs      the user's manual (README.md and docs/) as HTML pages in
#                  build-docs/, its links checked (markdown-it, from npm ci)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
TSAN_BUILD ?= build-tsan
WEB_BUILD ?= build-web
WINDOWS_BUILD ?= build-windows
ARM64_BUILD ?= build-arm64
DIST ?= dist
DOCS_BUILD ?= build-docs
PREFIX ?= /usr/local
DESTDIR ?=
# The builds are described in CMakePresets.json; the tests' release build adds
# warnings as errors and insists on GoogleTest.
TEST_OPTIONS = -DQUORVEX_WERROR=ON -DQUORVEX_REQUIRE_GTEST=ON

.PHONY: all build run check test format-check tidy test-release test-sanitize test-tsan fuzz test-windows test-arm64 install package web windows arm64 release docs clean

all: build

build:
	cmake --preset release -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run:
	cmake --preset release -B $(BUILD) >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target quorvex
	./$(BUILD)/quorvex

check:
	cmake --preset release -B $(BUILD) $(TEST_OPTIONS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L unit

test: format-check tidy test-release test-sanitize test-tsan fuzz test-windows test-arm64

# clang-format 14 on the C++, prettier and ESLint on the JavaScript.
format-check:
	@tools/format_check.sh

# clang-tidy 14 with .clang-tidy, on the release build's compilation database.
tidy:
	cmake --preset release -B $(BUILD) $(TEST_OPTIONS) >/dev/null
	@JOBS=$(JOBS) tools/tidy.sh $(BUILD)

test-release:
	cmake --preset release -B $(BUILD) $(TEST_OPTIONS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The deep perft counts take minutes even optimised; they run in the release pass only.
test-sanitize:
	cmake --preset sanitize -B $(SANITIZE_BUILD) >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS) -LE 'deep|script'

# The UCI program is the one with two threads: only its tests, the process
# tests and the replayed interface conversations, run under ThreadSanitizer,
# which instruments the program they start.
test-tsan:
	cmake --preset tsan -B $(TSAN_BUILD) >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target quorvex-uci quorvex-tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS) -L unit -R 'Uci|GuiReplay'

# The Windows programs under Wine, against the Linux build's expectations;
# skipped (with a line saying so) where Wine or MinGW-w64 is missing.
test-windows:
	@if bash tests/windows/wine_test.sh --tools; then \
	  $(MAKE) --no-print-directory windows && \
	  cmake --preset release -B $(BUILD) $(TEST_OPTIONS) >/dev/null && \
	  cmake --build $(BUILD) -j $(JOBS) && \
	  bash tests/windows/wine_test.sh $(WINDOWS_BUILD) $(BUILD); \
	fi

# The ARM64 package's programs under qemu-user-static, against the Linux
# build's expectations; skipped (with a line saying so) where qemu or the
# cross compiler is missing.
test-arm64:
	@if bash tests/arm64/qemu_test.sh --tools; then \
	  $(MAKE) --no-print-directory arm64 && \
	  cmake --preset release -B $(BUILD) $(TEST_OPTIONS) >/dev/null && \
	  cmake --build $(BUILD) -j $(JOBS) && \
	  bash tests/arm64/qemu_test.sh $(ARM64_BUILD) $(BUILD); \
	fi

# The libFuzzer targets (clang), each for a short run over its corpus.
fuzz:
	@JOBS=$(JOBS) tools/fuzz.sh

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: build
	cd $(BUILD) && cpack -G DEB

# The page's own test runs in the release pass of make test (tests/scripts/web_page.sh).
web:
	JOBS=$(JOBS) bash web/build.sh $(WEB_BUILD)

# The preset names the toolchain file, cmake/mingw-w64-x86_64.cmake.
windows:
	cmake --preset windows -B $(WINDOWS_BUILD) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The preset names the toolchain file, cmake/aarch64-linux-gnu.cmake.
arm64:
	cmake --preset arm64 -B $(ARM64_BUILD) >/dev/null
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	cd $(ARM64_BUILD) && cpack -G DEB >/dev/null

# The link check runs in make test too (tests/scripts/docs_links.sh).
docs:
	node docs/build.mjs $(DOCS_BUILD)
	node docs/check_links.mjs $(DOCS_BUILD)

release:
	DIST=$(DIST) JOBS=$(JOBS) bash tools/release.sh

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TSAN_BUILD) build-fuzz build-wasm $(WEB_BUILD) $(WINDOWS_BUILD) \
	  $(ARM64_BUILD) $(DIST) $(DOCS_BUILD)
