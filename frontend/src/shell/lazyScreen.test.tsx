// @vitest-environment jsdom
import { render, screen } from '@testing-library/react';
import { Suspense } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { lazyScreen, type LazyScreen } from './lazyScreen';

const Floor = () => <h1>Grooming</h1>;
const inSuspense = (Screen: LazyScreen) => (
  <Suspense fallback={<p>Loading</p>}>
    <Screen />
  </Suspense>
);

describe('a lazily fetched screen', () => {
  it('renders at once, with no loading panel, once fetched ahead', async () => {
    const Screen = lazyScreen(() => Promise.resolve({ default: Floor }));
    await Screen.preload();
    render(inSuspense(Screen));
    expect(screen.getByRole('heading', { name: 'Grooming' })).toBeTruthy();
    expect(screen.queryByText('Loading')).toBeNull();
  });

  it('shows the loading panel until its code arrives when nothing fetched it ahead', async () => {
    const Screen = lazyScreen(() => Promise.resolve({ default: Floor }));
    render(inSuspense(Screen));
    expect(screen.getByText('Loading')).toBeTruthy();
    expect(await screen.findByRole('heading', { name: 'Grooming' })).toBeTruthy();
  });

  it('fetches once, and again after a failed fetch', async () => {
    const load = vi
      .fn<() => Promise<{ default: typeof Floor }>>()
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValue({ default: Floor });
    const Screen = lazyScreen(load);
    await Screen.preload();
    await Screen.preload();
    await Screen.preload();
    expect(load).toHaveBeenCalledTimes(2);
    render(inSuspense(Screen));
    expect(screen.getByRole('heading', { name: 'Grooming' })).toBeTruthy();
  });
});
