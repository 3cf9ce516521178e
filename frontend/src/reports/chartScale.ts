/** Evenly spaced round ticks from 0 that reach at least `maximum`: steps of 1, 2 or 5 times a power of ten. */
export function valueTicks(maximum: number, wanted = 5): number[] {
  if (!(maximum > 0)) return [0];
  const rough = maximum / (wanted - 1);
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = [1, 2, 5, 10].map((factor) => factor * power).find((candidate) => candidate >= rough)!;
  const ticks = [];
  for (let tick = 0; tick < maximum + step; tick += step) ticks.push(Math.round(tick * 1e6) / 1e6);
  return ticks;
}
