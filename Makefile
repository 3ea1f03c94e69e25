# The two commands of the README: `make demo` and `make test`.
.PHONY: all setup build test test-windows demo bench install package sanitize fuzz icon docs-images \
        clean

all: build

setup:
	@scripts/setup.sh

build: setup
	@cmake --preset default >/dev/null
	@cmake --build --preset default

test: build
	@ctest --preset default

# The 64-bit Windows build (MinGW-w64) and the whole test suite under Wine, in build-windows/.
test-windows: setup
	@scripts/test-windows.sh

demo: build
	@scripts/demo.sh build

# The plug-in's icon (committed in resources/, copied into the bundle) and the README's pictures.
icon: build
	@scripts/icon.sh build

docs-images: build
	@scripts/docs-images.sh build

bench: build
	@scripts/bench.sh build

install: build
	@cmake --install build --component plugin

# The release archives, the Debian package, their debug files and SHA256SUMS into dist/, from
# builds of their own (build-package/, build-windows-package/), then the test of what they hold.
package: setup
	@scripts/package.sh

sanitize: setup
	@cmake --preset asan >/dev/null && cmake --build --preset asan && ctest --preset asan
	@cmake --preset tsan >/dev/null && cmake --build --preset tsan && ctest --preset tsan

# Bounded fuzzing of every fuzz target (FUZZ_SECONDS each, default 180).
fuzz: setup
	@scripts/fuzz.sh

clean:
	@rm -rf build build-asan build-tsan build-fuzz build-windows build-package build-windows-package dist
