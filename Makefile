# SPDX-FileCopyrightText: 2026 Dara Kelmon
#
# SPDX-License-Identifier: MIT

# The front door. `make run` plays the game, `make test` runs every test.
# Both install whatever Debian packages are missing first.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PORT ?= 8000

# $(call build,PRESET[,TARGET]): configure the preset's build folder and
# build it (or only TARGET). With QUIET_BUILD set (make test sets it), the
# build's output goes to build/PRESET-build.log, shown only when it fails.
build = cmake --preset $(1) >/dev/null && $(if $(QUIET_BUILD),{ $(call build_only,$(1),$(2)) \
  >build/$(1)-build.log 2>&1 || { tail -n 60 build/$(1)-build.log; false; }; },$(call build_only,$(1),$(2)))
build_only = cmake --build --preset $(1) -j $(JOBS) $(if $(2),--target $(2))

.PHONY: help run test build deps test-deps screens bench package fuzz clean web serve dist tag cross-test

# Every target with its line of help: the "##" comment on its line.
help: ## list the targets
	@awk -F ':.*## ' '/^[a-z-]+:.*## / { printf "  make %-10s %s\n", $$1, $$2 }' $(MAKEFILE_LIST) | \
	  sed 's/$$(PORT)/$(PORT)/'

deps: ## install the Debian packages the build needs
	@scripts/install-deps build

test-deps: ## install the Debian packages the tests need
	@scripts/install-deps test

build: deps ## build everything: the game, the tools, the tests
	@$(call build,release)

# Playing needs the game and its fonts; building the game also makes what
# `cmake --install` copies beside it (icons, man page, changelog).
run: deps ## build the game and play it
	@$(call build,release,mozaikon)
	./build/release/mozaikon

# Every test in the release build, then the in-process suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, each output kept in its
# build folder; one summary of both runs comes last, and its exit code is
# make test's. The browser tests play the page `make web` builds.
test: QUIET_BUILD = 1
test: test-deps web ## run every test, then the unit tests under the sanitizers; one summary
	@$(call build,release)
	@$(call build,asan)
	@scripts/test-summary run build/release/ctest.log ctest --preset release
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  scripts/test-summary run build/asan/ctest.log ctest --preset asan -L unit
	@scripts/test-summary report "release suite" build/release/ctest.log \
	  "sanitizer suite" build/asan/ctest.log

# The README's pictures, rendered by the replay tool into docs/screens/.
screens: build ## render the README's pictures into docs/screens/
	@scripts/make-screens build/release docs/screens

# The desktop's figures, then the browser edition's (both run, whatever the
# first gives).
bench: test-deps web ## print the desktop's and the browser edition's figures
	@$(call build,release)
	@status=0; scripts/run-benchmarks build/release || status=1; \
	  /usr/bin/python3 bench/web/run_web_bench.py --page build/web || status=1; exit $$status

# The Debian packages from debian/, in build/package/: the source package
# (make dist's tarball with debian/) and the .deb that dpkg-buildpackage -b
# builds from it, with the unit tests run, and lintian's verdict on both.
package: deps ## build the Debian source and binary packages from debian/, lintian checks them
	@scripts/install-deps package
	@DEB_BUILD_OPTIONS="parallel=$(JOBS) $(DEB_BUILD_OPTIONS)" scripts/make-package build/package

# The release tarball, build/mozaikon-VERSION.tar.gz, and its copy
# mozaikon_VERSION.orig.tar.gz for dpkg-buildpackage: the release tag's
# tree (make tag), or HEAD's where the version has no tag yet (it says so).
dist: ## write the release tarball build/mozaikon-VERSION.tar.gz and its .orig copy
	@scripts/make-dist build

# The release's annotated tag vVERSION on HEAD, with its CHANGELOG.md entry
# (nothing is pushed).
tag: ## tag HEAD as the release vVERSION, its message the version's changelog entry
	@scripts/make-tag

# The unit tests cross-built for a Debian architecture (ARCH=s390x, arm64,
# ...) and run under qemu-user, in build/cross-ARCH/; installs the cross
# compiler and the architecture's libraries first (multiarch).
cross-test: ## cross-build the unit tests for ARCH (e.g. ARCH=s390x) and run them under qemu
	@test -n "$(ARCH)" || { echo "make cross-test ARCH=s390x (or arm64, ppc64el, ...)"; exit 2; }
	@scripts/install-deps cross $(ARCH)
	@cmake -S . -B build/cross-$(ARCH) -DCMAKE_TOOLCHAIN_FILE=cmake/CrossDebian.cmake -DMOZ_CROSS_ARCH=$(ARCH) \
	  -DCMAKE_BUILD_TYPE=Release -DMOZ_DPKG_BUILDFLAGS=OFF -DMOZ_REQUIRE_TESTS=ON >/dev/null
	@cmake --build build/cross-$(ARCH) -j $(JOBS)
	@ctest --test-dir build/cross-$(ARCH) -L unit -j $(JOBS) --no-tests=error --output-on-failure

# The browser edition in build/web/: the host build converts the fonts (and
# builds the replay tool the browser tests compare with), then emscripten
# builds the page with the fonts packed in.
web: ## build the browser edition into build/web/
	@scripts/install-deps web
	@$(call build,release,mozaikon_fonts mozaikon-replay mozaikon-icon)
	@$(call build,web)
	@echo "The page is in build/web/; make serve shows it on http://127.0.0.1:$(PORT)/"

serve: web ## serve build/web on http://127.0.0.1:$(PORT)/ until Ctrl+C (PORT=N for another port)
	@scripts/serve-web --port $(PORT) build/web

fuzz: test-deps ## run each fuzzer for SECONDS_EACH seconds (60 by default)
	@scripts/run-fuzzers $(or $(SECONDS_EACH),60)

clean: ## remove build/
	rm -rf build
