// Checks the built page against its size budget, gzip-compressed as a browser
// would fetch it: the entry (everything the page loads before its first screen)
// and each chunk fetched on demand. Prints every size and fails naming each
// chunk over its budget.
import { readFileSync, readdirSync } from 'node:fs';
import { gzipSync } from 'node:zlib';

const kb = 1024;
const entryBudget = 110 * kb;
const chunkBudget = 60 * kb;
// Chunks whose own budget differs from the default, by the name before the hash.
const chunkBudgets = { ReportsPage: 130 * kb };

const distDir = new URL(`../${process.argv[2] ?? 'dist'}/`, import.meta.url);
const assetsDir = new URL('assets/', distDir);

const gzipSize = (name) => gzipSync(readFileSync(new URL(name, assetsDir)), { level: 9 }).length;
const baseName = (name) => name.replace(/-[0-9a-f]{8}\.(js|css)$/, '');
const staticImports = (name) =>
  [...readFileSync(new URL(name, assetsDir), 'utf8').matchAll(/(?:^|[;\s])import\s*(?:[\w${},*\s]+from\s*)?["']\.\/([^"']+\.js)["']/g)].map(
    (match) => match[1],
  );

// The entry: the module script of the page document and every chunk it imports statically.
const page = readFileSync(new URL('index.html', distDir), 'utf8');
const entry = new Set([...page.matchAll(/src="\/assets\/([^"]+\.js)"/g)].map((match) => match[1]));
for (const name of entry) for (const imported of staticImports(name)) entry.add(imported);

const rows = [];
const entrySize = [...entry].reduce((sum, name) => sum + gzipSize(name), 0);
rows.push({ name: `entry (${[...entry].join(', ')})`, size: entrySize, budget: entryBudget });
for (const name of readdirSync(assetsDir).sort()) {
  if (!name.endsWith('.js') || entry.has(name)) continue;
  rows.push({ name, size: gzipSize(name), budget: chunkBudgets[baseName(name)] ?? chunkBudget });
}

const format = (bytes) => `${(bytes / kb).toFixed(1)} KB`;
for (const { name, size, budget } of rows) console.log(`${format(size).padStart(9)} of ${format(budget).padStart(8)}  ${name}`);
const over = rows.filter(({ size, budget }) => size > budget);
for (const { name, size, budget } of over) console.error(`Over budget: ${name} is ${format(size)} gzip, its budget is ${format(budget)}.`);
process.exit(over.length === 0 ? 0 : 1);
