import { DemoRepository, generateDemoDataSet, type DemoDataSet, type DemoSeed } from '../repository/demo';

/** A Wednesday, 10:30 in the shop's time zone (America/Chicago). */
export const demoNow = '2025-03-12T15:30:00.000Z';

/**
 * A demo repository on a clock the test moves by hand, with readable ids
 * ("client-t1", "audit-t2" …). Without a seed it holds the generated demo shop of `demoNow`.
 */
export function testRepository(seed: DemoSeed = generateDemoDataSet(new Date(demoNow))) {
  const clock = { now: new Date(demoNow) };
  let counter = 0;
  const repository = new DemoRepository(seed, {
    clock: () => clock.now,
    idFactory: (prefix) => {
      counter += 1;
      return `${prefix}-t${counter}`;
    },
  });
  return { repository, clock };
}

/** A seed of the demo shop of `demoNow` with some of its lists changed. */
export function demoSeed(change: (seed: DemoDataSet) => void): DemoSeed {
  const seed = generateDemoDataSet(new Date(demoNow));
  change(seed);
  return seed;
}
