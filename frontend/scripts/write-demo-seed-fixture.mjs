// Writes the demo seed payload fixture (tests/fixtures/demo_seed_payload.json)
// from the page's own generator, loaded through Vite.
import { writeFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';
import { createServer } from 'vite';

const root = fileURLToPath(new URL('..', import.meta.url));
const server = await createServer({
  root,
  logLevel: 'error',
  appType: 'custom',
  server: { middlewareMode: true, hmr: false },
});
try {
  const fixture = await server.ssrLoadModule('/src/test/demoSeedFixture.ts');
  process.env.TZ = fixture.fixtureTimeZone;
  const target = new URL(fixture.fixturePath, new URL('..', import.meta.url));
  await writeFile(target, fixture.fixtureText(fixture.demoSeedFixturePayload()));
  console.log(`wrote ${fileURLToPath(target)}`);
} finally {
  await server.close();
}
