// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { HashRouter } from 'react-router-dom';
import { expect, it, vi } from 'vitest';
import { DemoBoot } from './DemoBoot';

it('says so when the demo shop cannot be loaded', async () => {
  vi.doMock('../repository/demo', () => {
    throw new Error('chunk failed to load');
  });
  render(
    <HashRouter>
      <DemoBoot />
    </HashRouter>,
  );
  expect((await screen.findByRole('alert')).textContent).toBe(
    'Tolvane could not open the demo shop. Please reload the page.',
  );
  expect(screen.queryByRole('complementary', { name: 'Primary' })).toBeNull();
});
