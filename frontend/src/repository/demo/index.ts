// The demo repository and its data set: loaded only when the page runs in a plain browser.
export { DemoRepository, type DemoSeed } from './DemoRepository';
export { buildDemoSeedPayload, generateDemoDataSet, type DemoDataSet } from './dataSet/generateDemoDataSet';
export type { DemoOptions } from './store';
