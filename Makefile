# The everyday commands. `make run` starts the game, `make test` runs every test in the normal and the
# sanitizer build (the browser tests in the normal one). Both install missing Debian packages first
# (scripts/install-deps.sh). `make web` builds the browser site in build/web/site, `make serve` serves it.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 60

.PHONY: all run test test-dev test-asan bench fuzz build release data docs format clean deps-build deps-test \
	deps-web web serve

all: build

deps-build:
	@scripts/install-deps.sh build

deps-test:
	@scripts/install-deps.sh test

deps-web:
	@scripts/install-deps.sh web

web: deps-web
	JOBS=$(JOBS) scripts/build-web.sh

serve: web
	scripts/serve-web.sh

build: deps-build
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

release: deps-build
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target amoba amoba_data

run: release
	./build/release/amoba $(ARGS)

test: deps-test test-dev test-asan

test-dev:
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps-test
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	./build/release/amoba_bench
	@if [ -x scripts/bench-window.sh ]; then scripts/bench-window.sh build/release/amoba_window_probe; fi
	JOBS=$(JOBS) scripts/build-web.sh >/dev/null
	node tests/web/bench.mjs

fuzz:
	@scripts/install-deps.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

data:
	@scripts/install-deps.sh tools
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS) --target amoba_datagen
	./build/dev/tools/amoba_datagen data

docs: build
	scripts/make-screenshots.sh build/dev/amoba docs

format:
	find src tests tools fuzz bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
