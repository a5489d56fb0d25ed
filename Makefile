# The suite's front door: each target installs what is missing first.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local

.PHONY: all deps configure build test interop bench run clean fuzz fuzz-replay install deb

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) -LE interop

# The suite's files opened in the programs people open them with (HarfBuzz,
# fontTools, pango, Chromium, LibreOffice, Ghostscript), installed first.
# INTEROP_PICTURES=DIR also saves there the README's pictures of LibreOffice
# showing a shapeout EPS and a monocode Write document.
interop: build
	@scripts/install-deps interop
	@cd $(BUILD_DIR) && INTEROP_PICTURES="$(if $(INTEROP_PICTURES),$(abspath $(INTEROP_PICTURES)))" \
		ctest --output-on-failure -j $(JOBS) -L interop

bench: build
	@scripts/run-benchmarks $(BUILD_DIR)

# libFuzzer targets under the sanitizers (clang is installed on first use):
# FUZZ_SECONDS per target; fuzz-replay runs the seed inputs once.
fuzz: deps
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz run

fuzz-replay: deps
	@scripts/fuzz replay

# Programs, launcher entries, icons, the EUDC file type and the data the
# programs read, under PREFIX; DESTDIR stages them for a package.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The same files as one Debian package, eudc-suite_<version>_<arch>.deb in
# BUILD_DIR, installed under /usr (lintian on it shows what it thinks).
deb: build
	@cd $(BUILD_DIR) && cpack -G DEB --config CPackConfig.cmake >/dev/null
	@ls $(BUILD_DIR)/eudc-suite_*.deb

run: build
	@$(BUILD_DIR)/charsmith/shell/charsmith

clean:
	rm -rf $(BUILD_DIR)
