# Convenience front end to CMake. `make` builds build/morbel and build/quor.
BUILD ?= build
MAKEFLAGS += --no-print-directory
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all configure test demo install clean bench fuzz package

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS)

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: all
	@BUILD=$(BUILD) sh examples/demo.sh

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD)

# Speed and memory against objcopy and srec_cat; prints one table.
bench:
	@BUILD=$(BUILD) sh bench/run.sh

# Every fuzz target for a bounded time (FUZZ_SECONDS each).
fuzz:
	@sh fuzz/run.sh

# A Debian package of both tools.
package: all
	cd $(BUILD) && cpack -G DEB
