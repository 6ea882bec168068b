# The front door. `make run` plays the game, `make test` runs every test.
# Both install whatever Debian packages are missing first.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build deps test-deps clean

deps:
	@scripts/install-deps build

test-deps:
	@scripts/install-deps test

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

run: build
	./build/release/mozaikon

test: test-deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	ctest --preset release

clean:
	rm -rf build
