# `make run` starts Tolvane; `make test` runs every test. Both install what is
# missing first (scripts/bootstrap), so they work on a fresh Debian machine.
JOBS ?= $(shell nproc)
TEST_HOST := build/asan/src/testhost/tolvane-test-host
# Seconds each fuzz target runs under `make fuzz`; `make test` gives each five.
FUZZ_SECONDS ?= 30

.PHONY: run test bootstrap page build build-asan build-fuzz test-native test-fuzz test-page test-e2e fuzz bench clean

run: build
	./build/default/src/app/tolvane

test: test-native test-fuzz test-page test-e2e

bootstrap:
	scripts/bootstrap

page: bootstrap
	cd frontend && npm run build

build: page
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

build-asan: page
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)

# The secret store's tests run against a real keyring on a session bus of
# their own (scripts/in-private-keyring).
test-native: build-asan
	scripts/in-private-keyring ctest --preset asan -j $(JOBS)

build-fuzz: bootstrap
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# Every committed corpus replayed, then a few seconds of new inputs, so a crash
# found once stays fixed.
test-fuzz: build-fuzz
	fuzz/run 5

fuzz: build-fuzz
	fuzz/run $(FUZZ_SECONDS)

# The hooks lint, unit tests, then the built page against its size budget.
test-page: page
	cd frontend && npm run lint && npm test && npm run budget

test-e2e: build-asan
	cd frontend && TOLVANE_TEST_HOST=$(CURDIR)/$(TEST_HOST) npm run e2e

bench: page
	cmake --preset bench
	cmake --build --preset bench -j $(JOBS)

clean:
	rm -rf build frontend/dist
