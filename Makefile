# make test: installs what the build needs, then configures, builds and runs the
# tests of the three configurations (host, asan, aarch64).
CONFIGS := host asan aarch64

.PHONY: test deps $(addprefix build-,$(CONFIGS)) $(addprefix test-,$(CONFIGS)) clean

test: deps
	@set -e; for c in $(CONFIGS); do $(MAKE) --no-print-directory test-$$c; done

deps:
	./scripts/install-deps.sh

build-%:
	cmake --preset $*
	cmake --build --preset $*

test-%: build-%
	ctest --preset $*

clean:
	rm -rf build
