# ponder: the thin front a Debian user types. `make run` builds and starts the
# program, `make test` builds and runs every test (tools/test_stages.py: the
# build configurations of CMakePresets.json, the package, the page) and ends
# with a table of what passed; `make check` is the quick loop (the native
# build and its tests); `make package` builds a Debian package; `make
# cross-check` builds and tests for i386 and s390x under an emulator.

CROSS_BUILD ?= build-cross
CROSS_ARCHS ?= i386 s390x
PREFIX     ?= /usr/local
DESTDIR    ?=
ARGS       ?=
# The web preset's folder in CMakePresets.json.
WEB_BUILD  := build-web
WEB_PORT   ?= 8000
export CMAKE_BUILD_PARALLEL_LEVEL ?= $(shell nproc 2>/dev/null || echo 2)
export CTEST_PARALLEL_LEVEL ?= $(CMAKE_BUILD_PARALLEL_LEVEL)

# The Debian packages: what the programs and the tests need to build is
# debian/control's Build-Depends (control:build, and control:check for the
# tests' own), beside the compiler and make; what the package adds (Debian's
# own tools, which build it from debian/), what checking it adds (Debian's
# checker, and mandoc for the manual pages), and what the web edition adds
# (the compiler, the JavaScript parser its optimizer needs, the two browsers
# its tests run in, Python, which writes the page and serves it, esbuild,
# which bundles and minifies its scripts, librsvg's rsvg-convert, which draws
# its icons, brotli, which writes the site's .br copies, and npm, which
# installs the browser drivers; installed without the recommended extras).
# tools/deps.sh says what each one is.
PACKAGES      := make g++ control:build
TEST_PACKAGES := control:check
PACKAGE_PACKAGES := dpkg-dev debhelper
PACKAGE_CHECK_PACKAGES := lintian mandoc
# What the builds for other machines add: Debian's cross compilers and the
# emulator that runs their programs.
CROSS_PACKAGES := g++-i686-linux-gnu g++-s390x-linux-gnu qemu-user
WEB_PACKAGES  := emscripten node-acorn chromium firefox-esr python3 esbuild librsvg2-bin brotli \
                 cmd:npm
# The system libraries come prebuilt in Debian's read-only cache;
# WEB_OWN_CACHE=1 builds them into the build tree instead (a few minutes on two
# cores, once).
WEB_ENV :=
ifneq ($(WEB_OWN_CACHE),)
WEB_ENV += EM_CACHE=$(abspath $(WEB_BUILD))/emcache EM_FROZEN_CACHE=
endif

.PHONY: all deps test-deps package-deps package-check-deps web-deps cross-deps build run check test \
        cross-check \
        fuzz bench install package package-check clean format web web-serve web-unit-test web-test \
        web-bench screenshots

all: build

# $(call install-missing,PACKAGES,WHAT,APT-FLAGS): installs the packages not
# yet installed where it can (root, apt-get), or else names them and goes on.
# The make that `make test` runs again inside has checked already.
define install-missing
@[ -n "$(PONDER_DEPS_DONE)" ] || sh tools/deps.sh "$(2)" "$(3)" $(1)
endef

deps:
	$(call install-missing,$(PACKAGES),ponder,)

test-deps: deps
	$(call install-missing,$(TEST_PACKAGES),the tests,)

package-deps: deps
	$(call install-missing,$(PACKAGE_PACKAGES),the package,)

package-check-deps: package-deps
	$(call install-missing,$(PACKAGE_CHECK_PACKAGES),checking the package,)

web-deps: deps
	$(call install-missing,$(WEB_PACKAGES),the web edition,--no-install-recommends)

cross-deps: test-deps
	$(call install-missing,$(CROSS_PACKAGES),the builds for other machines,--no-install-recommends)

# Everything: both programs, the tests and the benchmarks (build/).
build: test-deps
	cmake --preset native >/dev/null
	cmake --build --preset native

# Only the two programs, quietly: one line, or the compiler's own messages.
run: deps
	@mkdir -p build; echo "building ponder..."; \
	{ [ -f build/CMakeCache.txt ] || cmake --preset native; } >build/run.log 2>&1 && \
	cmake --build --preset native --target ponder ponder-listing >>build/run.log 2>&1 || \
	{ grep -v -E '^(g?make(\[[0-9]+\])?: |\[ *[0-9]+%\] |-- )' build/run.log >&2; exit 1; }
	@./build/ponder $(ARGS)

# The quick loop while working: the native build and its tests only (no
# browsers, no second compiler, no package).
check: test-deps
	cmake --workflow --preset native

test: test-deps package-check-deps web-deps
	@python3 tools/test_stages.py

# Every fuzz target for FUZZ_SECONDS on a corpus kept in build-asan/fuzz.
FUZZ_SECONDS ?= 120
fuzz: test-deps
	sh tools/fuzz.sh $(FUZZ_SECONDS)

# Every benchmark, then one table of the figures against their baselines.
bench: build
	sh tools/bench.sh

# The programs and their tests built for other machines, run under qemu-user
# and compared with the native build: minutes more, so not part of make test.
cross-check: cross-deps build
	sh tools/cross_check.sh build $(CROSS_BUILD) $(CMAKE_BUILD_PARALLEL_LEVEL) $(CROSS_ARCHS)

# The web edition: $(WEB_BUILD)/site holds the page, ready for any static host.
web: web-deps
	$(WEB_ENV) cmake --preset web >/dev/null
	$(WEB_ENV) cmake --build --preset web
	@cd $(WEB_BUILD)/site && files=$$(ls | grep -v -E '\.(gz|br)$$') && \
	  echo "$(WEB_BUILD)/site: $$(cat $$files | wc -c) bytes, $$(for f in $$files; do gzip -9c $$f; done | wc -c) gzipped"

# The site on 127.0.0.1:$(WEB_PORT); the server says where once it listens,
# or, on a port that is taken, how to choose another.
web-serve: web
	@python3 web/serve.py --port $(WEB_PORT) $(WEB_BUILD)/site

# The browser drivers, pinned by tests/web/package-lock.json, in the build tree.
$(WEB_BUILD)/driver/node_modules/.package-lock.json: tests/web/package.json tests/web/package-lock.json | web-deps
	mkdir -p $(WEB_BUILD)/driver
	cp tests/web/package.json tests/web/package-lock.json $(WEB_BUILD)/driver/
	cd $(WEB_BUILD)/driver && npm ci --no-audit --no-fund --ignore-scripts

# The page's own modules, tested in Node alone: no build, no browser.
web-unit-test:
	@mkdir -p $(WEB_BUILD)
	PONDER_BINARY=build/ponder node --test --test-reporter=tap --test-reporter-destination=stdout \
	  --test-reporter=junit --test-reporter-destination=$(WEB_BUILD)/unit-junit.xml tests/web/unit/

web-test: web-unit-test web build $(WEB_BUILD)/driver/node_modules/.package-lock.json
	PONDER_SITE=$(WEB_BUILD)/site PONDER_DRIVER=$(WEB_BUILD)/driver \
	  PONDER_RESULTS=$(WEB_BUILD)/test-results PONDER_REFERENCE=build/tests/ponder_web_reference \
	  node --test --test-reporter=tap --test-reporter-destination=stdout \
	    --test-reporter=junit --test-reporter-destination=$(WEB_BUILD)/junit.xml \
	    tests/web/page_test.mjs tests/web/phone_test.mjs tests/web/worker_test.mjs \
	    tests/web/load_test.mjs

# Lighthouse, which scores the page in the bench, pinned by bench/web/package-lock.json.
$(WEB_BUILD)/lighthouse/node_modules/.package-lock.json: bench/web/package.json bench/web/package-lock.json | web-deps
	mkdir -p $(WEB_BUILD)/lighthouse
	cp bench/web/package.json bench/web/package-lock.json $(WEB_BUILD)/lighthouse/
	cd $(WEB_BUILD)/lighthouse && npm ci --no-audit --no-fund --ignore-scripts

web-bench: web build $(WEB_BUILD)/driver/node_modules/.package-lock.json \
           $(WEB_BUILD)/lighthouse/node_modules/.package-lock.json
	$(WEB_ENV) cmake --build --preset web --target reply_cost
	cmake --build --preset native --target reply_cost
	PONDER_SITE=$(WEB_BUILD)/site PONDER_DRIVER=$(WEB_BUILD)/driver PONDER_BENCH_BUILD=$(WEB_BUILD) \
	  PONDER_LIGHTHOUSE=$(WEB_BUILD)/lighthouse/node_modules/.bin/lighthouse \
	  PONDER_NATIVE_BENCH=build/bench/reply_cost node bench/web/page_bench.mjs

# The README's pictures in docs/: the terminal, drawn from the real program's
# screen by the end-to-end tests, and the phone page from the browser tests.
screenshots: build web-test
	PONDER_SCREENSHOTS=$(CURDIR)/docs ./build/tests/ponder_e2e_tests --gtest_filter='Screenshot.*'
	cp $(WEB_BUILD)/test-results/phone.png docs/phone.png
	cp $(WEB_BUILD)/test-results/why-chromium.png docs/why.png

# Only the two programs are built for installing; the tests are not needed.
install: deps
	@[ -f build/CMakeCache.txt ] || cmake --preset native >/dev/null
	cmake --build --preset native --target ponder ponder-listing
	DESTDIR="$(DESTDIR)" cmake --install build --prefix $(PREFIX)

# ponder_<version>_<arch>.deb in this directory (apt install ./ponder_*.deb),
# built by Debian's own tools from debian/ in a copy of the tree in
# build-package/ponder: the same bytes wherever and whenever it is built.
package: package-deps
	sh tools/build_deb.sh build-package . $(CMAKE_BUILD_PARALLEL_LEVEL)

# The package's contents and fields, the manual pages, lintian (an error, a
# warning or an unexplained remark fails), then a second build elsewhere that
# must give the same bytes.
package-check: package-check-deps package
	sh tests/package/check_package.sh "$$(ls ponder_*.deb)" build-package/ponder
	sh tests/package/check_reproducible.sh "$$(ls ponder_*.deb)" $(CMAKE_BUILD_PARALLEL_LEVEL)

clean:
	rm -rf build build-* $(CROSS_BUILD) ponder_*.deb

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
