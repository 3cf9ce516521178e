// What the by-hand browser benchmarks share: the large shop they run on, how
// many runs make a figure, the median of those runs and the machine's load.
import { loadavg } from 'node:os';

/** The large shop's database file, from TOLVANE_LARGE_SHOP; without it the benchmark stops and says so. */
export function largeShopPath() {
  const shop = process.env.TOLVANE_LARGE_SHOP;
  if (!shop) {
    console.error('Set TOLVANE_LARGE_SHOP to the large shop database file (tolvane-generate-large-shop writes one).');
    process.exit(1);
  }
  return shop;
}

/** How many runs a figure is the median of: TOLVANE_TIMING_RUNS, else `usual`. */
export const timingRuns = (usual) => Number(process.env.TOLVANE_TIMING_RUNS ?? usual);

/** The value at the given fraction of the sorted values: 0.5 the median, 0.9 the value nine in ten stay under. */
const percentile = (values, fraction) =>
  [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * fraction))];
export const median = (values) => percentile(values, 0.5);
export const p90 = (values) => percentile(values, 0.9);
export const ms = (value) => `${value.toFixed(1)} ms`;

/** The machine's load averages over 1, 5 and 15 minutes, as `uptime` shows them. */
export const loadAverage = () => loadavg().map((value) => value.toFixed(2)).join(' ');
