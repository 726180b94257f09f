# The two entry points of the quick start, and the steps they are made of.
.PHONY: setup build run test bench fuzz fuzz-long install package windows screenshots clean

setup:
	@scripts/setup.sh

build: setup
	@scripts/build.sh build

run: build
	./build/tolvane

test: setup
	@scripts/test.sh

bench: setup
	@scripts/build.sh build
	@for b in build/bench/bench_*; do echo "== $$b"; $$b; done

fuzz: setup
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-60} scripts/test.sh fuzz

fuzz-long: setup
	@scripts/fuzz_long.sh

# The game, its data, desktop entry, icons, metadata and manual page into /usr/local (or PREFIX).
install: build
	cmake --install build $(if $(PREFIX),--prefix $(PREFIX))

# build/tolvane_<version>_amd64.deb, laid out under /usr; only what it ships is built for it.
package: setup
	@TARGET=shipped scripts/build.sh build
	cmake --build build --target package

# build/windows/tolvane-<version>-win32.zip and -win64.zip, cross-built with mingw-w64.
windows: setup
	@scripts/windows.sh

screenshots: setup
	@scripts/screenshots.sh

clean:
	rm -rf build build-asan build-tsan build-fuzz build-win32 build-win64
