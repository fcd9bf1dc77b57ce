# Convenience front end to CMake. `make` builds build/morbel, build/quor and
# build/tessvar.
BUILD ?= build
MAKEFLAGS += --no-print-directory
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all configure test demo install clean bench fuzz package dist windows package-windows messages web

all: configure
	cmake --build $(BUILD) -j $(JOBS)

# Configures once, and again (from a fresh cache, so that a flag left out is
# gone too) whenever CMAKE_FLAGS differ from those the folder was made with.
configure:
	@if [ ! -f $(BUILD)/CMakeCache.txt ] || \
	    [ "$$(cat $(BUILD)/make-cmake-flags 2>/dev/null)" != "$(CMAKE_FLAGS)" ]; then \
	  rm -f $(BUILD)/CMakeCache.txt; \
	  cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) && \
	  printf '%s' "$(CMAKE_FLAGS)" > $(BUILD)/make-cmake-flags; \
	fi

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The two tools only: a first run needs neither GoogleTest nor the time the
# test programs take to build.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target morbel quor tessvar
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

# A Debian package of the three tools.
package: all
	cd $(BUILD) && cpack -G DEB

# The source tarball of the commit checked out (changes not committed are not
# in it): build/tessvar-VERSION.tar.gz, one folder tessvar-VERSION/.
VERSION := $(shell sed -n 's/^project.tessvar VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
dist:
	@mkdir -p $(BUILD)
	git archive --format=tar.gz --prefix=tessvar-$(VERSION)/ -o $(BUILD)/tessvar-$(VERSION).tar.gz HEAD
	@echo $(BUILD)/tessvar-$(VERSION).tar.gz

# The Windows programs, cross-built with mingw-w64: build-windows/*.exe, and
# the unit tests (GoogleTest built from Debian's googletest source package;
# `ctest --test-dir build-windows` runs them under Wine).
WINDOWS_BUILD ?= build-windows
windows:
	@test -f $(WINDOWS_BUILD)/CMakeCache.txt || cmake -S . -B $(WINDOWS_BUILD) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# A zip for Windows users, build-windows/tessvar-VERSION-windows-x64.zip: the
# three programs, the licence, a first page in English and Japanese, the manual
# pages as HTML and the examples.
package-windows: windows
	@sh cmake/package-windows.sh $(WINDOWS_BUILD)

# The message tables of the READMEs and the manual pages, made anew from
# docs/messages.txt (the tests fail while they are out of date).
messages: configure
	cmake --build $(BUILD) --target msgtable -j $(JOBS)
	$(BUILD)/docs/msgtable . --write

# The browser build with Emscripten: build-web/tessvar.html, one file that
# holds both tools (and build-web/tessvar.js, the interface alone, for Node).
# Debian's emscripten finds its JavaScript parser (node-acorn) through NODE_PATH.
WEB_BUILD ?= build-web
WEB_NODE_PATH ?= /usr/share/nodejs
web:
	@test -f $(WEB_BUILD)/CMakeCache.txt || NODE_PATH=$(WEB_NODE_PATH) emcmake cmake -S . \
	  -B $(WEB_BUILD) -DBUILD_TESTING=OFF
	NODE_PATH=$(WEB_NODE_PATH) cmake --build $(WEB_BUILD) -j $(JOBS)
