/// <reference types="vitest/config" />
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vite';

// The desktop shell embeds every file of dist/ under its request path, so the
// names must follow "/assets/<name>-<8 hex digits>.<ext>".
const hashedName = 'assets/[name]-[hash:8]';
const hashedOutput = {
  hashCharacters: 'hex',
  entryFileNames: `${hashedName}.js`,
  chunkFileNames: `${hashedName}.js`,
  assetFileNames: `${hashedName}[extname]`,
} as const;

export default defineConfig({
  plugins: [react()],
  base: '/',
  server: { port: 1420, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The content-security policy only admits fonts and scripts from the page's
    // own origin, so nothing may be inlined as a data: URL.
    assetsInlineLimit: 0,
    rolldownOptions: { output: hashedOutput },
  },
  // The import worker is a module chunk of its own, named like every other asset.
  worker: { format: 'es', rolldownOptions: { output: hashedOutput } },
  test: {
    // Setting up jsdom costs more than most files' tests, so files run in plain
    // Node unless they start with "// @vitest-environment jsdom".
    environment: 'node',
    include: ['src/**/*.test.{ts,tsx}'],
    setupFiles: ['src/test/setup.ts'],
    // Room for the longer waits of src/test/setup.ts on a busy machine.
    testTimeout: 60_000,
    restoreMocks: true,
  },
});
