// Runs the end-to-end tests with node's test runner, a few files at a time:
// each file starts its own test host and browser, so files share nothing.
import { spawn } from 'node:child_process';
import { accessSync, constants, readdirSync } from 'node:fs';
import { availableParallelism } from 'node:os';
import { fileURLToPath } from 'node:url';
import { testHostPath } from './testHost.mjs';

const e2eDir = fileURLToPath(new URL('.', import.meta.url));

try {
  accessSync(testHostPath(), constants.X_OK);
} catch {
  console.error(`No test host at ${testHostPath()}: build it, or set TOLVANE_TEST_HOST to its path.`);
  process.exit(1);
}

const files = readdirSync(e2eDir)
  .filter((name) => name.endsWith('.test.mjs'))
  .sort()
  .map((name) => `${e2eDir}${name}`);

// A browser and a sanitizer-built host per file: half the cores, at most four files at once.
const concurrency = Math.max(1, Math.min(4, Math.floor(availableParallelism() / 2)));
const runner = spawn(process.execPath, ['--test', `--test-concurrency=${concurrency}`, ...files], { stdio: 'inherit' });
runner.on('exit', (code, signal) => process.exit(code ?? (signal ? 1 : 0)));
