# The two ways in: `make run` builds and opens the editor, `make test`
# builds and runs the tests (under AddressSanitizer and UBSan).
BUILD ?= build
TEST_BUILD ?= build-test
JOBS ?= $(shell nproc)

.PHONY: run build test bench deps clean

run: build
	./$(BUILD)/mosaiko

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DMOSAIKO_WINDOW=ON
	cmake --build $(BUILD) -j $(JOBS) --target mosaiko

test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMOSAIKO_SANITIZE=ON -DMOSAIKO_WINDOW=ON -DMOSAIKO_BENCH=OFF
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) -j $(JOBS)
	./$(BUILD)/bench/mosaiko_bench
	./$(BUILD)/bench/mosaiko_window_bench

deps:
	@./scripts/install-deps.sh

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
