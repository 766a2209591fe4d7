# The commands of the README: `make run`, `make test` and `make package`.
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
# ccache may reuse objects compiled in another checkout of the project.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: deps configure build run test bench package package-test asan tsan clean

deps:
	@./scripts/deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./scripts/run_sample.sh $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: build
	./scripts/run_bench.sh $(BUILD)

# The Debian package (grelo_<version>_<arch>.deb in $(BUILD)): only what it
# installs is built (packaging/CMakeLists.txt).
package: configure
	cmake --build $(BUILD) -j $(JOBS) --target grelo grelocsv grelo_manual grelo_icons
	rm -f $(BUILD)/grelo_*.deb
	cd $(BUILD) && cpack -G DEB

# The package installed into a fresh root and checked there.
package-test: package
	./scripts/package_test.sh $(BUILD)

asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRELO_SANITIZE=ON -DGRELO_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRELO_TSAN=ON -DGRELO_BENCH=OFF
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target grelo_thread_tests
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -L threads

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD)
