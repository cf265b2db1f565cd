# The two ways in: `make run` builds and opens the editor, `make test`
# builds and runs the tests (under AddressSanitizer and UBSan). `make web`
# builds the editor as a web page, `make serve-web` serves it locally.
# `make install` puts the program into PREFIX (default ~/.local; DESTDIR is
# honoured), `make uninstall` takes it out, `make package` makes a .deb.
BUILD ?= build
TEST_BUILD ?= build-test
WEB_TREE ?= build-wasm
WEB_PAGE ?= build-web
WEB_PORT ?= 8000
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
# The folder `make run` gives the editor as its disk: the user's own, never
# the checkout. `make run DISK=/some/folder` picks another.
DISK ?= $(HOME)/Mosaiko
# $(value ...): a path reaches the install as it was given, a `$` in it too.
PREFIX ?= $(value HOME)/.local

.PHONY: run build test bench bench-web bench-element bench-fuzz fuzz fuzz-build deps test-deps web serve-web web-deps clean install uninstall package installable

run: build
	mkdir -p "$(DISK)"
	./$(BUILD)/mosaiko --disk "$(DISK)"

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSAIKO_WINDOW=ON -DMOSAIKO_TESTS=OFF -DMOSAIKO_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target mosaiko

# Everything that is installed: the program, its module, manual pages, icons.
installable: build
	cmake --build $(BUILD) -j $(JOBS) --target mosaiko mosaiko_installed_files

# PREFIX and DESTDIR go to the script through the environment, untouched
# by make's or the shell's reading of `$`, quotes or backquotes: as typed on
# make's command line or set in the environment, else as this file sets them.
install uninstall: export MOSAIKO_PREFIX = $(if $(filter file default undefined,$(origin PREFIX)),$(PREFIX),$(value PREFIX))
install uninstall: export MOSAIKO_DESTDIR = $(value DESTDIR)

install: installable
	DESTDIR="$$MOSAIKO_DESTDIR" ./scripts/install.sh install $(BUILD) "$$MOSAIKO_PREFIX"

uninstall:
	DESTDIR="$$MOSAIKO_DESTDIR" ./scripts/install.sh uninstall $(BUILD) "$$MOSAIKO_PREFIX"

# build/mosaiko_VERSION_ARCH.deb
package: installable
	cd $(BUILD) && cpack -G DEB

# The browser tests run when the web toolchain is there (.ci/run installs it).
test: test-deps
	@if ./scripts/install-deps.sh --check web; then ./scripts/build-web.sh $(WEB_TREE) $(WEB_PAGE); \
	else echo "Browser tests skipped: the web toolchain is not installed (scripts/install-deps.sh web)"; fi
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOSAIKO_SANITIZE=ON -DMOSAIKO_WINDOW=ON -DMOSAIKO_BENCH=ON \
	  -DMOSAIKO_WERROR=ON -DMOSAIKO_WEB_PAGE=$(abspath $(WEB_PAGE))
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: test-deps build
	cmake -S . -B $(BUILD) -DMOSAIKO_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/bench/mosaiko_bench
	./$(BUILD)/bench/mosaiko_window_bench
	./$(BUILD)/bench/mosaiko_window_studio_bench

bench-web: web
	MOSAIKO_WEB_PAGE=$(abspath $(WEB_PAGE)) node bench/web_bench.mjs

# <mosaiko-editor>'s first frame and a second element's cost on a host page.
bench-element: web
	MOSAIKO_WEB_PAGE=$(abspath $(WEB_PAGE)) node bench/element_bench.mjs

# Every libFuzzer target for FUZZ_SECONDS each (clang, ASan + UBSan); new
# crashers are kept in tests/fuzz/regressions/ for `make test` to replay.
fuzz: fuzz-build
	./scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

fuzz-build:
	@./scripts/install-deps.sh fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DMOSAIKO_FUZZ=ON -DMOSAIKO_TESTS=OFF -DMOSAIKO_BENCH=OFF -DMOSAIKO_WINDOW=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# The fuzz targets that load editor files, in executions per second against their goal.
bench-fuzz: fuzz-build
	./bench/fuzz_bench.sh $(FUZZ_BUILD)

deps:
	@./scripts/install-deps.sh

# The tests' and benchmarks' tools besides (an X server, the real readers of
# what the converter writes, the packaging checkers).
test-deps:
	@./scripts/install-deps.sh tests

web: web-deps
	./scripts/build-web.sh $(WEB_TREE) $(WEB_PAGE)

serve-web: web
	@echo "Mosaiko on http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_PAGE)

web-deps:
	@./scripts/install-deps.sh web

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(WEB_TREE) $(WEB_PAGE) $(FUZZ_BUILD)
