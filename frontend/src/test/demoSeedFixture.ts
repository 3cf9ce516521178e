// The demo seed payload committed under tests/fixtures/ for the native demo
// seeding: the demo shop of one fixed instant in one fixed time zone.
// `npm run fixtures` writes it again; a page test checks that it is current.
import { buildDemoSeedPayload, generateDemoDataSet } from '../repository/demo/dataSet/generateDemoDataSet';
import type { DemoSeedPayload } from '../repository/records';

export const fixtureReference = '2025-03-12T15:30:00.000Z';
export const fixtureTimeZone = 'America/Chicago';
/** Relative to the page's folder. */
export const fixturePath = '../tests/fixtures/demo_seed_payload.json';

/** Needs the process's time zone set to `fixtureTimeZone`. */
export function demoSeedFixturePayload(): DemoSeedPayload {
  const dataSet = generateDemoDataSet(new Date(fixtureReference));
  return buildDemoSeedPayload(dataSet.settings, dataSet);
}

export function fixtureText(payload: DemoSeedPayload): string {
  return `${JSON.stringify(payload, null, 2)}\n`;
}
